# bash completion for tarvolen-update: its options.
_tarvolen_update() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=($(compgen -W "--console --yes --help --version" -- "$cur"))
} && complete -F _tarvolen_update tarvolen-update
