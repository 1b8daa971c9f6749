# SPDX-License-Identifier: MIT
# bash completion for qdat, the scriptable tool of the Quarzine picture tools.
# Installed as bash-completion/completions/qdat. It uses bash-completion's
# helpers when they are loaded and plain compgen when they are not, so that
# `source qdat.bash` works in any bash 4.3 or later.

# The game's ten files; import writes every one but MOVING.DAT.
_qdat_targets() {
    local name
    for name in MENU.DAT FIXED.DAT MOVING.DAT TITLE.DAT TITLE1.DAT TITLE2.DAT BACK.DAT GFX.DAT CONTROLS.DAT PANEL.DAT; do
        [[ ${1-} == import && $name == MOVING.DAT ]] && continue
        # qdat takes the names in any case.
        [[ $name == "${cur^^}"* ]] && COMPREPLY+=("$name")
    done
}

# Folders, and the files whose names end in one of the suffixes given (in
# any case); every file when none is given.
_qdat_files() {
    local suffix
    if declare -F _filedir >/dev/null; then
        local glob= alternatives=() i c
        for suffix; do
            glob=
            for ((i = 0; i < ${#suffix}; i++)); do
                c=${suffix:i:1}
                glob+="[${c,,}${c^^}]"
            done
            alternatives+=("$glob")
        done
        if ((${#alternatives[@]})); then
            _filedir "@($(IFS='|' && printf '%s' "${alternatives[*]}"))"
        else
            _filedir
        fi
        return
    fi
    local names name lower
    mapfile -t names < <(compgen -f -- "$cur")
    for name in "${names[@]}"; do
        if [[ -d $name ]] || (($# == 0)); then
            COMPREPLY+=("$name")
            continue
        fi
        lower=${name,,}
        for suffix; do
            if [[ $lower == *."$suffix" ]]; then
                COMPREPLY+=("$name")
                break
            fi
        done
    done
    # Quotes what needs it and puts a slash after a folder; only inside
    # completion (a test may call the function directly).
    ((${#COMPREPLY[@]})) && compopt -o filenames 2>/dev/null
    return 0
}

_qdat_folders() {
    if declare -F _filedir >/dev/null; then
        _filedir -d
    else
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        ((${#COMPREPLY[@]})) && compopt -o filenames 2>/dev/null
    fi
    return 0
}

# Without bash-completion: the words as bash-completion's -s gives them,
# "--as=MENU" as one word however readline split it at the "=", and for
# such a word prev is the option and cur its value.
_qdat_split_words() {
    local i word
    words=() cword=0 split=false
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        word=${COMP_WORDS[i]}
        if ((i > 0 && ${#words[@]} > 0)) &&
            { [[ $word == = && ${words[-1]} == --* && ${words[-1]} != *=* ]] ||
                [[ ${COMP_WORDS[i - 1]} == = && ${words[-1]} == --*= ]]; }; then
            words[-1]+=$word
        else
            words+=("$word")
        fi
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    cur=${words[cword]-}
    prev=${words[cword - 1]-}
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
        split=true
    fi
}

_qdat() {
    local cur prev words cword split=false
    COMPREPLY=()
    if declare -F _init_completion >/dev/null; then
        _init_completion -s || return
    else
        _qdat_split_words
    fi

    # The command: the first word that is no option (qdat's own options,
    # --help and --version, take no value).
    local command= at i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            at=$i
            break
        fi
    done
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-h --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'export import moving palette template check view' -- "$cur")
        fi
        return
    fi

    case $prev in
        -o | --output)
            _qdat_folders
            return
            ;;
        --as | --for)
            _qdat_targets
            return
            ;;
        --format)
            mapfile -t COMPREPLY < <(compgen -W 'gpl act pal hex' -- "$cur")
            return
            ;;
    esac
    # The value of an option that takes none.
    $split && return

    # The arguments before the cursor, the options given anywhere, and
    # whether "--" ended the options.
    local arguments=0 given=" " as=false ended=false
    for ((i = at + 1; i < ${#words[@]}; i++)); do
        ((i == cword)) && continue
        if $ended; then
            ((i < cword)) && arguments=$((arguments + 1))
            continue
        fi
        case ${words[i]} in
            --)
                ((i < cword)) && ended=true
                ;;
            -o | --output | --as | --for | --format)
                given+="${words[i]} "
                [[ ${words[i]} == --as ]] && as=true
                # Its value is no argument.
                i=$((i + 1))
                ;;
            -*)
                given+="${words[i]%%=*} "
                [[ ${words[i]} == --as=* ]] && as=true
                ;;
            *)
                ((i < cword)) && arguments=$((arguments + 1))
                ;;
        esac
    done

    if [[ $cur == -* ]] && ! $ended; then
        local rules='--mask --crop --by-colour --nearest --index' options option offered=()
        case $command in
            export) options='-o --output --png --as --strip' ;;
            import | moving) options="-o --output $rules" ;;
            palette) options='--format' ;;
            template) options='-o --output --png --strip' ;;
            check) options="--for --as $rules" ;;
            view) options='--as' ;;
            *) return ;;
        esac
        # An option given once is not offered again, nor its other name, nor
        # the colour rules that exclude each other.
        for option in -h --help $options; do
            case $option in
                -h | --help) [[ $given == *" -h "* || $given == *" --help "* ]] && continue ;;
                -o | --output) [[ $given == *" -o "* || $given == *" --output "* ]] && continue ;;
                --by-colour | --nearest | --index)
                    [[ $given == *" --by-colour "* || $given == *" --nearest "* || $given == *" --index "* ]] && continue
                    ;;
                *) [[ $given == *" $option "* ]] && continue ;;
            esac
            [[ $option == "$cur"* ]] && offered+=("$option")
        done
        COMPREPLY=("${offered[@]}")
        return
    fi

    case $command in
        export)
            # A renamed file may have any name.
            if $as; then _qdat_files; else _qdat_files dat; fi
            ;;
        import)
            case $arguments in
                0) _qdat_files gif png ;;
                1) _qdat_targets import ;;
            esac
            ;;
        moving)
            ((arguments < 3)) && _qdat_files gif png
            ;;
        palette | template)
            ((arguments == 0)) && _qdat_targets
            ;;
        check)
            if $as; then _qdat_files; else _qdat_files dat gif png; fi
            ;;
        view)
            if ((arguments == 0)); then
                if $as; then _qdat_files; else _qdat_files dat gif png; fi
            fi
            ;;
    esac
    return 0
}

complete -F _qdat qdat
