"""The driver of the running program: the facts the build writes, the servers a test
starts (X, window manager, accessibility bus, CUPS, wine, chroots), and one interface to
the program however it was installed."""
