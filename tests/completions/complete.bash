#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# complete.bash [--bash-completion] LINE [FILE...]: prints what bash's
# completion offers for the last word of LINE, one a line. The FILEs are
# sourced first; with --bash-completion they come after bash-completion
# itself, whose loader finds an installed program's completion by name when
# no FILE is given. LINE is split as readline splits it: at blanks, and
# around each "=".
if [[ ${1-} == --bash-completion ]]; then
    shift
    source /usr/share/bash-completion/bash_completion || exit 3
fi
line=$1
shift
for file; do
    source "$file" || exit 3
done

read -ra blank_words <<<"$line"
[[ -z $line || $line == *' ' ]] && blank_words+=("")
COMP_WORDS=()
for word in "${blank_words[@]}"; do
    if [[ $word != *=* ]]; then
        COMP_WORDS+=("$word")
        continue
    fi
    while [[ $word == *=* ]]; do
        [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
        COMP_WORDS+=("=")
        word=${word#*=}
    done
    [[ -n $word ]] && COMP_WORDS+=("$word")
done
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
COMPREPLY=()

program=${COMP_WORDS[0]}
if ! complete -p "$program" >/dev/null 2>&1 && declare -F _completion_loader >/dev/null; then
    _completion_loader "$program"
fi
registered=$(complete -p "$program" 2>/dev/null) || exit 4
[[ $registered =~ -F\ ([^ ]+) ]] || exit 4
"${BASH_REMATCH[1]}" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
exit 0
