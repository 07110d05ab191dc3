# Run by cmake --install: links bin/talirolaunch to the installed launcher and
# writes the desktop entry that starts it. The Exec line is escaped as the
# program escapes it when it writes the same entry itself: a path with a blank
# or another reserved character is quoted and started through env, since
# xdg-mime accepts only an Exec line whose first word is a program.

set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(launcher "${CMAKE_INSTALL_PREFIX}/${TALIRO_INSTALL_LIBDIR}/talirolaunch")

file(MAKE_DIRECTORY "${prefix}/${TALIRO_INSTALL_BINDIR}")
file(CREATE_LINK "../${TALIRO_INSTALL_LIBDIR}/talirolaunch" "${prefix}/${TALIRO_INSTALL_BINDIR}/talirolaunch" SYMBOLIC)

string(REPLACE "%" "%%" exec "${launcher}")
string(REGEX MATCH "[ \t\"'\\><~|&;$*?#()`]" reserved "${exec}")
if(reserved)
    string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
    set(exec "env \"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")

file(READ "${TALIRO_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@EXEC@" "${exec}" entry "${entry}")
set(target "${prefix}/${TALIRO_INSTALL_DATADIR}/applications/taliro-pro.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
