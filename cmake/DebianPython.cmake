# RINGCORE_PYTHON3: Debian's Python, the one that has what the build and the tests import from
# Debian's packages (fontTools for the font subsets, pytest, pyatspi and the X tools' bindings
# for the driver's suites): /usr/bin/python3, else the first python3 on the PATH.
find_program(RINGCORE_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH
             DOC "Debian's Python, which has fontTools, pytest, pyatspi and the X tools' bindings")
find_program(RINGCORE_PYTHON3 python3 REQUIRED)
