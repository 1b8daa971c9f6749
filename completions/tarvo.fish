# SPDX-License-Identifier: MIT
# fish completion for tarvo, the MOVING.DAT builder of the Quarzine picture
# tools: it answers --help or --version alone and ignores any other words.
complete -c tarvo -f
complete -c tarvo -n 'test (count (commandline -opc)) -eq 1' -a --help -d 'Show the help and end'
complete -c tarvo -n 'test (count (commandline -opc)) -eq 1' -a --version -d 'Show the version and end'
