# The layers app/qt and app/win32 -> app -> util -> platform, enforced by what
# each library lets its users see.
#
# quenlo_layer(<target>)
#
# Gives the library of the current folder two include roots in the build
# tree, each with the folder under its path from the top of the source tree,
# so that includes keep the form "platform/x.h" or "app/qt/x.h":
#   layers/<path>/public:  links to the headers at the top of the folder,
#                          exported to whatever links the library;
#   layers/<path>/private: links to the folder's own headers and to its
#                          subfolders that are not libraries of their own (an
#                          OS folder of platform/), for the library's sources.
# The library sees nothing else of the source tree, so a platform/ source
# that includes a util/ or app/ header, a util/ source that includes an app/
# header, or an app/ source that includes a header of app/qt or app/win32,
# does not compile. Qt reaches only the targets that link it.
function(quenlo_layer target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${folder})
  set(root ${CMAKE_BINARY_DIR}/layers/${path})
  # Made afresh on each configure, so that a removed header is gone too. Only
  # links live there.
  file(REMOVE_RECURSE ${root}/public ${root}/private)
  file(MAKE_DIRECTORY ${root}/public/${path} ${root}/private/${path})
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/public/${path}/${file} SYMBOLIC)
    file(CREATE_LINK ${header} ${root}/private/${path}/${file} SYMBOLIC)
  endforeach()
  file(GLOB entries ${folder}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry} AND NOT EXISTS ${entry}/CMakeLists.txt)
      get_filename_component(file ${entry} NAME)
      file(CREATE_LINK ${entry} ${root}/private/${path}/${file} SYMBOLIC)
    endif()
  endforeach()
  # The private root comes first, so that the library's own sources reach
  # every header of theirs by one path.
  target_include_directories(${target} PRIVATE ${root}/private)
  target_include_directories(${target} PUBLIC ${root}/public)
endfunction()
