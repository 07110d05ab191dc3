# Installs the build into a fresh prefix whose path holds a blank, then checks
# what a desktop finds there: the programs and libraries in one folder, the
# launcher's link on the PATH, a valid desktop entry that starts it, the icon
# and the AppStream data. Run by CTest with -DBUILD_DIR and -DWORK_DIR.

# check(<message> <condition...>): fails with the message unless the condition holds.
function(check message)
    if(NOT (${ARGN}))
        message(FATAL_ERROR "${message}")
    endif()
endfunction()

function(run_tool)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT code EQUAL 0 OR out MATCHES "error")
        message(FATAL_ERROR "${ARGN} failed (${code}):\n${out}")
    endif()
endfunction()

set(prefix "${WORK_DIR}/Taliro Pro's prefix")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" RESULT_VARIABLE code
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
check("cmake --install failed:\n${out}" code EQUAL 0)

set(folder "${prefix}/lib/taliro-pro")
foreach(file talirolaunch taliroweb talirosign libossaril.so libtaliro_core.so libtaliro_app.so)
    check("${file} is not installed in ${folder}" EXISTS "${folder}/${file}")
endforeach()
file(READ_SYMLINK "${prefix}/bin/talirolaunch" link)
check("bin/talirolaunch links to '${link}'" link STREQUAL "../lib/taliro-pro/talirolaunch")
check("the icon is not installed" EXISTS "${prefix}/share/icons/hicolor/scalable/apps/taliro-pro.svg")

set(entry "${prefix}/share/applications/taliro-pro.desktop")
run_tool(desktop-file-validate "${entry}")
file(STRINGS "${entry}" exec REGEX "^Exec=")
check("unexpected ${exec}" exec STREQUAL "Exec=env \"${folder}/talirolaunch\" %u")

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    run_tool(${APPSTREAMCLI} validate --no-net "${prefix}/share/metainfo/pro.taliro.TaliroPro.metainfo.xml")
endif()

# The installed browser finds its libraries without the build tree: started
# alone it ends at once with its own exit code 1, not the loader's 127.
execute_process(COMMAND env -u LD_LIBRARY_PATH "${folder}/taliroweb" RESULT_VARIABLE code
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
check("the installed taliroweb ended with ${code}:\n${out}" code EQUAL 1)

file(REMOVE_RECURSE "${WORK_DIR}")
