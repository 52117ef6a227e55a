tessaro_test(test_frmhelp SOURCES test_frmhelp.cpp LIBS app_picklist)
