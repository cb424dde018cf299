# bash completion for tarvolen-update: its options.
_tarvolen_update() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --wine-prefix) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --wine) COMPREPLY=($(compgen -c -- "$cur")); return ;;
    esac
    COMPREPLY=($(compgen -W "--console --yes --wine-prefix --wine --no-setup --help --version" -- "$cur"))
} && complete -F _tarvolen_update tarvolen-update
