# SPDX-License-Identifier: MIT
# bash completion for tarvo, the MOVING.DAT builder of the Quarzine picture
# tools: it answers --help or --version alone and ignores any other words.
_tarvo() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    ((COMP_CWORD == 1)) || return 0
    mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
    return 0
}

complete -F _tarvo tarvo
