# bash completion for tarvolen-update: its options.
_tarvolen_update() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --target|--wine-prefix) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --wine) COMPREPLY=($(compgen -c -- "$cur")); return ;;
        --log) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    COMPREPLY=($(compgen -W "--console --yes --target --no-setup --log --jobs --recover --list --check --wine-prefix --wine --help --version" -- "$cur"))
} && complete -F _tarvolen_update tarvolen-update
