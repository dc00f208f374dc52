# On Windows a program with Qt finds its DLLs beside it: pelmora_use_qt_runtime(TARGET [PLUGIN...])
# links TARGET to the shared mingw run-times that Qt's DLLs use, and copies those run-times, the
# Qt DLLs TARGET links and the named Qt plugins (imported targets such as
# Qt6::QWindowsIntegrationPlugin) into TARGET's folder after each build, each plugin in the
# subfolder Qt looks in for its kind. Nothing on other platforms. Included once, by the top
# CMakeLists.txt, so that every folder's programs can use it.
if(WIN32)
  set(PELMORA_MINGW_RUNTIME_DLLS)
  foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The mingw-w64 compiler has no ${name}")
    endif()
    list(APPEND PELMORA_MINGW_RUNTIME_DLLS ${path})
  endforeach()
endif()

function(pelmora_use_qt_runtime target)
  if(NOT WIN32)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY PELMORA_SHARED_RUNTIME ON)
  set(folder $<TARGET_FILE_DIR:${target}>)
  set(commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PELMORA_MINGW_RUNTIME_DLLS}
                       $<TARGET_RUNTIME_DLLS:${target}> ${folder})
  foreach(plugin ${ARGN})
    get_target_property(kind ${plugin} QT_PLUGIN_TYPE)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${kind}
                         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}>
                                 ${folder}/${kind})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM COMMAND_EXPAND_LISTS)
endfunction()
