#!/usr/bin/env zsh
# complete.zsh FOLDER LINE...: prints what zsh's completion offers at the end
# of each LINE, one match a line and a line of one RS character (\x1e)
# after each LINE's matches, with the completion functions of FOLDER loaded
# as compinit loads installed ones. An interactive zsh in a pseudo-terminal
# gets each LINE and a Tab; a compadd of ours there writes down each match
# zsh would show before adding it. Status 2 when zsh answered nothing in time.
emulate -L zsh
zmodload zsh/zpty || exit 3
local folder=${1:A}
shift
local scratch=$(mktemp -d) || exit 3

# The setup the completing shell sources, with the scratch folder as $1.
cat > $scratch/setup.zsh <<'SETUP'
PS1='' PROMPT='' RPROMPT=''
unsetopt beep
typeset -g quarzine_scratch=$1
fpath=($2 $fpath)
autoload -U compinit && compinit -u -D
# Only asking (-O, -A, -D) passes through; every other call is written down:
# the matches that call would add.
compadd() {
  local word
  for word; do
    [[ $word == -- ]] && break
    [[ $word == -[OAD]* ]] && { builtin compadd "$@"; return }
  done
  local -a matches
  builtin compadd -O matches "$@"
  (( $#matches )) && print -rl -- $matches >> $quarzine_scratch/matches
  builtin compadd "$@"
}
# A Tab completes as usual, then says it is done (compinit empties
# comppostfuncs after each completion).
_quarzine_done() { print done > $quarzine_scratch/done }
quarzine-complete() {
  comppostfuncs=(_quarzine_done)
  zle complete-word
}
zle -N quarzine-complete
bindkey -e
bindkey '^I' quarzine-complete
print ready > $quarzine_scratch/ready
SETUP

# Reads what the shell writes, so that it never waits on a full terminal,
# until the file is there or five seconds have passed.
wait_for() {
  local junk
  integer waited=0
  while [[ ! -e $1 ]] && (( waited++ < 100 )); do
    while zpty -r -t session junk; do :; done
    sleep 0.05
  done
  [[ -e $1 ]]
}

# No EXIT trap here: the pseudo-terminal's child would run it too.
zpty session "TERM=xterm exec zsh -f -i"
zpty -w session "source ${(q)scratch}/setup.zsh ${(q)scratch} ${(q)folder}"
integer result=0
if wait_for $scratch/ready; then
  local command_line
  for command_line; do
    rm -f $scratch/done $scratch/matches
    zpty -w -n session "$command_line"$'\t'
    if ! wait_for $scratch/done; then
      result=2
      break
    fi
    [[ -e $scratch/matches ]] && sort -u $scratch/matches
    print $'\x1e'
    # Ctrl+U empties the line for the next one.
    zpty -w -n session $'\C-u'
  done
else
  result=2
fi
zpty -d session
rm -rf -- $scratch
exit $result
