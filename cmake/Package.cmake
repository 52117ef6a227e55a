# The Debian package, built by CPack from the install rules (./package.sh): dependencies computed
# from the libraries the executable links, the description in Italian and English, the copyright
# file and changelog from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tessaro")
set(CPACK_PACKAGE_CONTACT "Tessaro <assistenza@tessaro.it>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tessaro.it")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program draws its Italian dialogs with Qt's translations and its reports with DejaVu.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fatturazione per la piccola impresa / invoicing for a small business
Tessaro tiene l'anagrafica dei clienti, gli articoli e i codici IVA, e
prepara fatture, documenti di trasporto, preventivi e note di credito; li
stampa con il riepilogo IVA, li esporta e ne scrive le fatture elettroniche.
L'archivio sta nella cartella dei dati dell'utente (~/.local/share/Tessaro).

Tessaro keeps the register of customers, the articles and the VAT codes, and
makes invoices, delivery notes, quotes and credit notes; it prints them with
their VAT breakdown, exports them and writes their electronic invoices. The
archive lives in the user's data folder (~/.local/share/Tessaro).")
include(CPack)
