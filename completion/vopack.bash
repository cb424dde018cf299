# bash completion for vopack: commands, their options, method names, and
# pack entry names for the commands that take them.

_vopack_entries() {
    # The names in the pack, from the JSON listing (live entries only).
    vopack list --json "$1" 2>/dev/null |
        sed -n 's/^ *"name": "\(.*\)",$/\1/p' | grep -v '^$'
}

_vopack() {
    local cur prev words cword
    _init_completion || return

    local commands="create add list extract cat verify delete copy compact compress decompress help"
    local command="" i pack="" positional=0
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -C | --directory | -m | --method | -s | --size) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                else
                    ((positional++))
                    [[ $positional -eq 1 ]] && pack=${words[i]}
                fi
                ;;
        esac
    done

    case $prev in
        -C | --directory)
            _filedir -d
            return
            ;;
        -m | --method)
            case $command in
                compress) COMPREPLY=($(compgen -W "mariel cocotte cocotte-le" -- "$cur")) ;;
                decompress) COMPREPLY=($(compgen -W "mariel cocotte" -- "$cur")) ;;
                *) COMPREPLY=($(compgen -W "stored mariel cocotte inverted" -- "$cur")) ;;
            esac
            return
            ;;
        -s | --size) return ;;
    esac

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands -q --quiet -h --help -V --version" -- "$cur"))
        return
    fi

    local options="-h --help"
    case $command in
        create | add) options+=" -m --method --always -C --directory -j --jobs" ;;
        list) options+=" -a --all --json" ;;
        extract) options+=" -C --directory -j --jobs" ;;
        cat | verify | compact) options+=" -j --jobs" ;;
        compress) options+=" -m --method --print-size -j --jobs" ;;
        decompress) options+=" -m --method -s --size -j --jobs" ;;
        help)
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        extract | cat | delete)
            if [[ $positional -ge 1 && -f $pack ]]; then
                local IFS=$'\n'
                COMPREPLY=($(compgen -W "$(_vopack_entries "$pack")" -- "$cur"))
                return
            fi
            ;;
        copy)
            if [[ $positional -eq 1 && -f $pack ]]; then
                local IFS=$'\n'
                COMPREPLY=($(compgen -W "$(_vopack_entries "$pack")" -- "$cur"))
                return
            fi
            ;;
    esac
    _filedir
} && complete -F _vopack vopack
