# Compile settings shared by every target of ours.
#
# Results are fixed to the last bit by the operation order of the code, so the
# compiler must never contract a*b+c into a fused multiply-add nor reorder
# float arithmetic: -ffp-contract=off, and never -ffast-math.
add_library(chiptrek_options INTERFACE)
target_compile_options(chiptrek_options INTERFACE
  -Wall -Wextra
  -ffp-contract=off
  $<$<CXX_COMPILER_ID:GNU>:-fno-fast-math>
)
# Warnings fail the build in CI, where the compiler is known; a user's newer
# compiler may warn about more and must still build.
if(CHIPTREK_WERROR)
  target_compile_options(chiptrek_options INTERFACE -Werror)
endif()

if(CHIPTREK_SANITIZE)
  # Applied globally so that every library and test is instrumented alike.
  add_compile_options(-fsanitize=${CHIPTREK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${CHIPTREK_SANITIZE})
endif()

# chiptrek_add_library(<name> SOURCES ... [LIBS ...])
#
# A library offers the headers of its own folder under src/, and through the
# libraries it links those of the layers below it, nothing more: its include
# directory in the build tree holds one link, named like the folder, to the
# folder. An include of a higher layer's header does not compile.
function(chiptrek_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" layer ${folder})
  set(headers ${PROJECT_BINARY_DIR}/headers/${layer})
  get_filename_component(link_parent ${headers}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${headers}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${headers})
  target_link_libraries(${name} PUBLIC chiptrek_options ${ARG_LIBS})
endfunction()
