# The pick-list dialog and the service that shows it; the main window installs the service.
tessaro_ui_library(app_picklist
    SOURCES frmhelp.h frmhelp.cpp picklistdialog.h picklistdialog.cpp
            picklistquery.h picklistquery.cpp
    LIBS ui data platform common)
