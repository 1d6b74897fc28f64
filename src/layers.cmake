# The layers of the program, lowest first: each folder of src/ with the
# folders (USES) and the single headers of other folders (HEADERS) its files
# may include besides its own, and whether they may include the host's
# headers (HOST: SDL, POSIX, libpng, Emscripten). The build adds the folders
# in this order, the tests follow them (tests/FOLDER), and the layering test
# (tests/layering) holds every #include in src/ to this list.
#
# Two stacks meet at the PC. The game's reaches the PC through the machine
# alone; the shell describes the program to the launcher through
# pc/program.hpp. The host's stack (the sessions, the fronts, the launcher)
# never sees the game but for the mains, which start the shell.

zb_layer(pc HOST)
zb_layer(machine USES pc)
zb_layer(graphics USES machine)
zb_layer(media USES graphics machine)
zb_layer(state)
zb_layer(dialogs USES media graphics machine)
zb_layer(game USES dialogs media graphics machine state)
zb_layer(scores USES dialogs media graphics machine state)
zb_layer(shell USES game scores dialogs media graphics machine state HEADERS pc/program.hpp)
zb_layer(session USES pc HOST)
zb_layer(front USES session pc)
zb_layer(front/window USES front session pc HOST)
zb_layer(front/browser USES front session pc HOST)
# The video exporter shows the screen to a file as a front shows it to a
# player: the shared picture and arrow, the headless front, ffmpeg.
zb_layer(front/video USES front session pc HOST)
zb_layer(launch USES front/window front/browser front/video front session pc
                HEADERS shell/program.hpp shell/program_info.hpp)
