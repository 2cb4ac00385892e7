# The product's identity, set here once and configured into the desktop entry, metainfo, manual
# page, Debian package, Windows version information, installer and the artefacts' names.
set(RINGCORE_COMPANY "Zanmiro")
# The company's reverse-DNS id, as the metainfo names the developer.
set(RINGCORE_COMPANY_ID "cn.zanmiro")
# The product without the company, in Chinese and English: the window's title joins the two.
set(RINGCORE_PRODUCT "环形变压器铁芯参数程序")
set(RINGCORE_PRODUCT_EN "Ring Core Calculator")
# As the menus, the installer and the Windows version information show it.
set(RINGCORE_PRODUCT_NAME "${RINGCORE_COMPANY} ${RINGCORE_PRODUCT}")
# For software centres in other languages than Chinese (the metainfo's default name), and
# the English window's --version.
set(RINGCORE_PRODUCT_NAME_EN "${RINGCORE_COMPANY} ${RINGCORE_PRODUCT_EN}")
# ASCII, for folder names: the Windows install folder, the Debian copyright's Upstream-Name.
set(RINGCORE_SHORT_NAME "Zanmiro RingCore")
# The one application id: the desktop entry, the icon and the metainfo are named by it, and on
# Windows the running program's mutex and the installer's registry keys, which an upgrade
# finds the installed copy by.
set(RINGCORE_APP_ID "${RINGCORE_COMPANY_ID}.RingCore")
# The Debian package, and the first part of every release artefact's name.
set(RINGCORE_PACKAGE "zanmiro-ringcore")
# The command a user types: on Linux short and lowercase, as Debian names commands, and the
# package's name; RingCore.exe on Windows. Up to 1.0.0 the program was named by the id.
if(WIN32)
  set(RINGCORE_COMMAND "RingCore")
else()
  set(RINGCORE_COMMAND "${RINGCORE_PACKAGE}")
endif()
