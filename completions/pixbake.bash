# SPDX-License-Identifier: MIT
# bash completion for pixbake, the converter of the Quarzine picture tools.
# pixbake reads its command line as one DOS command tail: /V or /? alone,
# or --help or --version alone; anything else starts the dialogue.
_pixbake() {
    local cur=${COMP_WORDS[COMP_CWORD]} word
    COMPREPLY=()
    ((COMP_CWORD == 1)) || return 0
    for word in --help --version /V '/?'; do
        # The DOS switches in any case, as pixbake takes them.
        [[ $word == "$cur"* || ($word == /* && $word == "${cur^^}"*) ]] || continue
        # Quoted, so that the shell does not take /? for a pattern.
        [[ $word == '/?' ]] && word='/\?'
        COMPREPLY+=("$word")
    done
    return 0
}

complete -F _pixbake pixbake
