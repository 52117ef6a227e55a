# The look of the shell: the splash, the about box and the user guide. Included by this folder's
# CMakeLists.txt.
tessaro_ui_library(app_look
    SOURCES frmsplash.h frmsplash.cpp frmabout.h frmabout.cpp userguide.h userguide.cpp
    LIBS skin ui platform)
