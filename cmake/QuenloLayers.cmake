# The layers app -> util -> platform, enforced by what each library lets its
# users see.
#
# quenlo_layer(<target>)
#
# Gives the library of the current folder two include roots in the build
# tree, each with the folder under its own name, so that includes keep the
# form "platform/x.h":
#   layers/<folder>/public:  links to the headers at the top of the folder,
#                            exported to whatever links the library;
#   layers/<folder>/private: a link to the whole folder (an OS folder's own
#                            headers too), for the library's own sources.
# The library sees nothing else of the source tree, so a platform/ source
# that includes a util/ or app/ header, or a util/ source that includes an
# app/ header, does not compile. Qt reaches only the targets that link it.
function(quenlo_layer target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  # Made afresh on each configure, so that a removed header is gone too. Only
  # links to files live there; the link to the folder is replaced in place.
  file(REMOVE_RECURSE ${root}/public)
  file(MAKE_DIRECTORY ${root}/public/${name} ${root}/private)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/public/${name}/${file} SYMBOLIC)
  endforeach()
  file(CREATE_LINK ${folder} ${root}/private/${name} SYMBOLIC)
  # The private root comes first, so that the library's own sources reach
  # every header of theirs by one path.
  target_include_directories(${target} PRIVATE ${root}/private)
  target_include_directories(${target} PUBLIC ${root}/public)
endfunction()
