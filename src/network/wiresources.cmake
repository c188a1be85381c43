# The wire codec: messages, record bodies and stream reassembly. It needs
# kestravion_core and QtCore only, so the fuzz build (fuzz/) compiles the same
# list with its own compiler and sanitizers.
set(KESTRAVION_WIRE_SOURCES
    messagechunk.cpp
    messagestream.cpp
    recordbodies.cpp
    recordwiresize.cpp
    trackermessage.cpp
    wiretime.cpp
)
