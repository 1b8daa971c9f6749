# SPDX-License-Identifier: MIT
# fish completion for qdat, the scriptable tool of the Quarzine picture tools.
# Installed into fish's vendor_completions.d, where fish finds it by name.

# The command on the line (export, import, ...): the first word after qdat
# that is no option (qdat's own options take no value).
function __qdat_command
    set -l tokens (commandline -opc)
    set -e tokens[1]
    for token in $tokens
        string match -q -- '-*' $token; and continue
        echo $token
        return 0
    end
    return 1
end

# The arguments after the command before the cursor, without the options
# and their values.
function __qdat_arguments
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l seen_command 0
    set -l skip 0
    set -l ended 0
    for token in $tokens
        if test $seen_command = 0
            string match -q -- '-*' $token; or set seen_command 1
        else if test $skip = 1
            set skip 0
        else if test $ended = 1
            echo $token
        else
            switch $token
                case --
                    set ended 1
                case -o --output --as --for --format
                    set skip 1
                case '-*'
                case '*'
                    echo $token
            end
        end
    end
end

# Whether one of the options was given before the cursor, as "--as X" or
# "--as=X".
function __qdat_given
    set -l tokens (commandline -opc)
    # The option whose value is being completed counts only once it has one.
    if contains -- $tokens[-1] -o --output --as --for --format
        set -e tokens[-1]
    end
    for token in $tokens
        for option in $argv
            if test "$token" = $option; or string match -q -- "$option=*" $token
                return 0
            end
        end
    end
    return 1
end

# Whether the command is one of COMMANDS (a list in one word) and none of
# the options after it was given: an option is offered once, and not after
# one it excludes.
function __qdat_offers --argument-names commands
    set -l command (__qdat_command); or return 1
    contains -- $command (string split ' ' -- $commands); or return 1
    not __qdat_given $argv[2..-1]
end

# Whether the command is COMMAND and fewer than COUNT arguments (default:
# any number) stand before the cursor.
function __qdat_wants --argument-names command count
    set -l given (__qdat_command); or return 1
    test "$given" = "$command"; or return 1
    test -z "$count"; or test (count (__qdat_arguments)) -lt $count
end

# The game's ten files; import writes every one but MOVING.DAT.
function __qdat_targets
    for name in MENU.DAT FIXED.DAT MOVING.DAT TITLE.DAT TITLE1.DAT TITLE2.DAT BACK.DAT GFX.DAT CONTROLS.DAT PANEL.DAT
        test "$argv[1]" = import -a $name = MOVING.DAT; and continue
        echo $name
    end
end

# Folders, and the files whose names end in one of the suffixes given, in
# any case; with --as every file, since a renamed .DAT file may have any
# name. The file names come from fish's own completion of a command that
# has none of its own.
function __qdat_files
    set -l paths (complete -C"__qdat_no_such_command "(commandline -ct))
    set -l suffixes (string join '|' -- $argv)
    for path in $paths
        if string match -q -- '*/' $path; or __qdat_given --as; or string match -qir -- "\.($suffixes)\$" $path
            echo $path
        end
    end
end

complete -c qdat -f

# Before the command.
complete -c qdat -n 'not __qdat_command' -s h -l help -d 'Show the help and end'
complete -c qdat -n 'not __qdat_command' -l version -d 'Show the version and end'
complete -c qdat -n 'not __qdat_command' -a export -d 'Write the pictures a .DAT file holds as GIF (or PNG)'
complete -c qdat -n 'not __qdat_command' -a import -d 'Write a target .DAT file from a GIF or PNG picture'
complete -c qdat -n 'not __qdat_command' -a moving -d 'Write MOVING.DAT from three pictures, as tarvo does'
complete -c qdat -n 'not __qdat_command' -a palette -d "Print a target's palette for a paint program"
complete -c qdat -n 'not __qdat_command' -a template -d "Write an empty picture in a target's size and palette"
complete -c qdat -n 'not __qdat_command' -a check -d 'Say what .DAT files and pictures hold'
complete -c qdat -n 'not __qdat_command' -a view -d 'Show a .DAT file or a picture in the terminal until a key'

# Every command's options.
complete -c qdat -n '__qdat_command; and not __qdat_given -h --help' -s h -l help -d 'Show the help and end'
complete -c qdat -n '__qdat_offers "export import moving template" -o --output' -s o -l output -x \
    -a '(__fish_complete_directories)' -d 'The folder to write into (default: .)'
complete -c qdat -n '__qdat_offers "export template" --png' -l png -d 'Indexed PNG instead of GIF'
complete -c qdat -n '__qdat_offers "export template" --strip' -l strip -d 'FIXED.DAT as its 640 x 16 strip'
complete -c qdat -n '__qdat_offers export --as' -l as -x -a '(__qdat_targets)' -d 'The target of a renamed file'
complete -c qdat -n '__qdat_offers check --as' -l as -x -a '(__qdat_targets)' -d 'The target of renamed .DAT files'
complete -c qdat -n '__qdat_offers view --as' -l as -x -a '(__qdat_targets)' \
    -d "A renamed file's target, or the palette to show a picture in"
complete -c qdat -n '__qdat_offers check --for' -l for -x -a '(__qdat_targets)' \
    -d 'Whether import would take each picture for this target'
complete -c qdat -n '__qdat_offers palette --format' -l format -x \
    -a "gpl\tGIMP act\tAdobe pal\tJASC hex\t'One colour a line (the default)'" -d "The palette's form"

# How strictly import, moving and check take a picture; the three colour
# rules exclude each other.
set -l __qdat_rules 'import moving check'
complete -c qdat -n "__qdat_offers '$__qdat_rules' --mask" -l mask \
    -d 'Store only the low four bits of colour numbers above 15'
complete -c qdat -n "__qdat_offers '$__qdat_rules' --crop" -l crop \
    -d 'Take the top left of a picture of another size'
complete -c qdat -n "__qdat_offers '$__qdat_rules' --by-colour --nearest --index" -l by-colour \
    -d "Give each pixel the target's entry of the same colour"
complete -c qdat -n "__qdat_offers '$__qdat_rules' --by-colour --nearest --index" -l nearest \
    -d "Give each pixel the target's closest colour"
complete -c qdat -n "__qdat_offers '$__qdat_rules' --by-colour --nearest --index" -l index \
    -d 'Store the colour numbers as they are'

# The arguments.
complete -c qdat -n '__qdat_wants export' -a '(__qdat_files dat)'
complete -c qdat -n '__qdat_wants import 1' -a '(__qdat_files gif png)'
complete -c qdat -n '__qdat_wants import 2; and not __qdat_wants import 1' -a '(__qdat_targets import)'
complete -c qdat -n '__qdat_wants moving 3' -a '(__qdat_files gif png)'
complete -c qdat -n '__qdat_wants palette 1' -a '(__qdat_targets)'
complete -c qdat -n '__qdat_wants template 1' -a '(__qdat_targets)'
complete -c qdat -n '__qdat_wants check' -a '(__qdat_files dat gif png)'
complete -c qdat -n '__qdat_wants view 1' -a '(__qdat_files dat gif png)'
