# SPDX-License-Identifier: MIT
# fish completion for pixbake, the converter of the Quarzine picture tools.
# pixbake reads its command line as one DOS command tail: /V or /? alone,
# or --help or --version alone; anything else starts the dialogue. So the
# four are offered as the one word, like the DOS switches.
complete -c pixbake -f
complete -c pixbake -n 'test (count (commandline -opc)) -eq 1' -a --help -d 'Show the help and end'
complete -c pixbake -n 'test (count (commandline -opc)) -eq 1' -a --version -d 'Show the version and end'
complete -c pixbake -n 'test (count (commandline -opc)) -eq 1' -a /V -d 'Show the closing lines and end'
complete -c pixbake -n 'test (count (commandline -opc)) -eq 1' -a '/\?' -d 'Open the help file PIXBAKE.TXT in a text editor'
