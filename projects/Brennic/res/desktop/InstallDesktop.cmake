# Run by `cmake --install` after the icons and the map types are copied: installs the menu entry,
# which names the installed program by its full path (a prefix's bin folder is often not on the
# desktop's PATH), then refreshes the prefix's MIME and menu databases.

# The program as one Exec argument: quoted, with the characters special inside quotes escaped, then
# every backslash doubled for the entry's string syntax.
set(program "${CMAKE_INSTALL_PREFIX}/bin/brennic")
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "\"${quoted}\"")
string(REPLACE "\\" "\\\\" plain "${program}")
file(READ "${BN_DESKTOP_ENTRY}" entry)
string(REPLACE "TryExec=@BRENNIC@" "TryExec=${plain}" entry "${entry}")
string(REPLACE "@BRENNIC@" "${quoted}" entry "${entry}")
# Written straight into its place: installs into several prefixes may run at once.
set(installed "${CMAKE_INSTALL_PREFIX}/share/applications/brennic.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${installed}")
file(WRITE "$ENV{DESTDIR}${installed}" "${entry}")
file(CHMOD "$ENV{DESTDIR}${installed}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")

# A staged install (DESTDIR) is a package's content: the target system's own triggers refresh its
# databases there.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/share")
foreach(step "update-mime-database;${share}/mime" "update-desktop-database;-q;${share}/applications")
  list(POP_FRONT step tool)
  unset(found)
  find_program(found ${tool} NO_CACHE)
  if(NOT found)
    message(STATUS "Not found, not run: ${tool}")
    continue()
  endif()
  execute_process(COMMAND ${found} ${step} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(STATUS "Updated: ${tool}")
  else()
    message(WARNING "${tool} failed (${rc}): ${err}")
  endif()
endforeach()
