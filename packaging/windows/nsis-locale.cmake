# CPack runs this before it packs (CPACK_PRE_BUILD_SCRIPTS): makensis and the commands it runs
# get one locale whatever the caller's, so that the installer is the same from every shell.
# A UTF-8 one: in the C locale makensis cannot hand a command with a non-ASCII path to the
# shell, and a Turkish one would fold the case of its keywords by Turkish rules.
set(ENV{LC_ALL} C.UTF-8)
