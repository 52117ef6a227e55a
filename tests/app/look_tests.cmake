# Splash, about box and user guide; included by this folder's CMakeLists.txt.
tessaro_test(test_app_look SOURCES test_splash.cpp test_about.cpp test_userguide.cpp LIBS app_look)
add_dependencies(test_app_look tessaro_resources user_guide)
