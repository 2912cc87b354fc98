# What makes a tool's executable installable: the program, its desktop entry, icon and manual
# pages under the prefix, and on Windows its resource script (version information, program icon)
# and manifest.
include_guard(GLOBAL)
include(GNUInstallDirs)

# Converts our XPM program icons into the Windows icon format at build time, so that the only
# checked-in form of every picture is text. Built for the machine that runs the build; a
# cross build runs it through CMAKE_CROSSCOMPILING_EMULATOR.
if(WIN32 OR BUILD_TESTING)
  add_executable(xpm_to_ico ${CMAKE_CURRENT_LIST_DIR}/xpm_to_ico.cpp)
  target_link_libraries(xpm_to_ico PRIVATE mesh_options)
endif()

# mesh_tool_packaging(<tool>): <tool> is the executable target of apps/<tool>/, whose folder holds
# icon.xpm, <tool>.desktop, <tool>.1, <tool>.ja.1 (the manual pages), <tool>.rc and
# <tool>.manifest. With testing on, <tool>_ico builds the Windows icon on any platform; its
# MESH_ICO_FILE property names the file.
function(mesh_tool_packaging tool)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  # Component <tool>, which is the Debian package <tool>.
  install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${tool})
  if(NOT WIN32)
    install(FILES ${dir}/${tool}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${tool})
    install(FILES ${dir}/icon.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
            RENAME ${tool}.xpm COMPONENT ${tool})
    install(FILES ${dir}/${tool}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${tool})
    install(FILES ${dir}/${tool}.ja.1 RENAME ${tool}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1
            COMPONENT ${tool})
  endif()

  if(NOT (WIN32 OR BUILD_TESTING))
    return()
  endif()
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/${tool}.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND xpm_to_ico ${dir}/icon.xpm ${ico}
    DEPENDS xpm_to_ico ${dir}/icon.xpm
    COMMENT "Windows icon of ${tool}"
    VERBATIM)
  add_custom_target(${tool}_ico ALL DEPENDS ${ico})
  set_target_properties(${tool}_ico PROPERTIES MESH_ICO_FILE ${ico})

  if(WIN32)
    # The resource script finds the icon in the build folder and the manifest beside itself.
    target_sources(${tool} PRIVATE ${dir}/${tool}.rc)
    target_include_directories(${tool} PRIVATE
      $<$<COMPILE_LANGUAGE:RC>:${CMAKE_CURRENT_BINARY_DIR}> $<$<COMPILE_LANGUAGE:RC>:${dir}>)
    set_source_files_properties(${dir}/${tool}.rc PROPERTIES OBJECT_DEPENDS "${ico};${dir}/${tool}.manifest")
    add_dependencies(${tool} ${tool}_ico)
    if(MSVC)
      # The linker embeds a listed manifest itself, merged with the one it writes.
      target_sources(${tool} PRIVATE ${dir}/${tool}.manifest)
    else()
      target_compile_definitions(${tool} PRIVATE $<$<COMPILE_LANGUAGE:RC>:MESH_EMBED_MANIFEST>)
    endif()
  endif()
endfunction()
