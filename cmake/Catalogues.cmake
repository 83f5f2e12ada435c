# The translations built into the program: the klem_catalogues library.
#
# po/<language>.po holds the program's texts in one language (po/KLEMInstaller.pot
# is their template, extracted from the sources). Each is compiled with msgfmt
# at build time, and tools/catalogue-pack writes the catalogues of a text
# domain as one generated source: the originals once, each language's
# translations of them, all compressed with zlib (app/EmbeddedCatalogues.cpp
# unpacks one when the toolkit loads it). A generated table lists them all,
# so the program is still one file with nothing to install beside it. A new
# language is one new .po file: the folder is read again whenever a file is
# added.
#
# The toolkit's own words ("Next >", "Cancel", "Yes", ...) come from its
# catalogue wxstd. Where the system has none (Windows), the toolkit's .po files
# of the same languages are built in too: they are taken from the folder
# KLEM_WXSTD_PO_DIR, by default the locale-po folder that scripts/build-wxmsw.sh
# keeps beside the cross-built toolkit. On Linux the program reads the
# system's wxstd catalogue (Debian's wx3.2-i18n).
#
# Of the toolkit's catalogues the Windows program, which links the toolkit
# statically, carries only the messages it can ask for. The build links the
# program twice: first without the toolkit's catalogues (klem_catalogue_probe,
# app/CMakeLists.txt), then, with the entries whose text that program holds as
# a string, the program itself. The toolkit looks its words up by the strings
# its code holds, so a message whose text the linked program lacks can never
# be asked for.
#
# Every program that shows the windows links klem_catalogues (an object
# library: the table and the data come first on the link line).

find_program(KLEM_MSGFMT msgfmt)
if(NOT KLEM_MSGFMT)
  message(FATAL_ERROR "msgfmt (Debian's gettext) is needed to build the translations")
endif()
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON) # one file: zlib linked in, not zlib1.dll
endif()
find_package(ZLIB REQUIRED)

set(KLEM_TEXT_DOMAIN KLEMInstaller)
set(KLEM_PO_DIR ${PROJECT_SOURCE_DIR}/po)
set(klem_tools_dir ${PROJECT_SOURCE_DIR}/tools)

if(WIN32 AND wxWidgets_CONFIG_EXECUTABLE)
  get_filename_component(klem_wx_prefix "${wxWidgets_CONFIG_EXECUTABLE}" DIRECTORY)
  get_filename_component(klem_wx_prefix "${klem_wx_prefix}" DIRECTORY)
  set(klem_default_wxstd_po_dir "${klem_wx_prefix}/locale-po")
else()
  set(klem_default_wxstd_po_dir "")
endif()
set(KLEM_WXSTD_PO_DIR "${klem_default_wxstd_po_dir}" CACHE PATH
    "Folder of the toolkit's own .po files (wxWidgets' locale/) to build in; empty: use the system's catalogues")
if(WIN32 AND NOT IS_DIRECTORY "${KLEM_WXSTD_PO_DIR}")
  message(FATAL_ERROR "The Windows program builds in the toolkit's translations, and KLEM_WXSTD_PO_DIR "
                      "(${KLEM_WXSTD_PO_DIR}) is no folder: run scripts/build-wxmsw.sh, which keeps them")
endif()

# The packing, for the program's target (the tests use it) and, as
# catalogue-pack, for the build machine.
add_library(klem_catalogue_packing STATIC ${klem_tools_dir}/CataloguePack.cpp)
target_include_directories(klem_catalogue_packing PUBLIC ${klem_tools_dir})
target_link_libraries(klem_catalogue_packing PUBLIC ZLIB::ZLIB)
if(CMAKE_CROSSCOMPILING)
  # The build machine's own compiler and zlib (Debian's zlib1g-dev).
  find_program(KLEM_HOST_CXX NAMES c++ g++)
  if(NOT KLEM_HOST_CXX)
    message(FATAL_ERROR "A compiler for the build machine (c++) is needed to build catalogue-pack")
  endif()
  set(klem_catalogue_pack ${CMAKE_CURRENT_BINARY_DIR}/catalogue-pack)
  add_custom_command(OUTPUT ${klem_catalogue_pack}
    COMMAND ${KLEM_HOST_CXX} -std=c++17 -O2 -o ${klem_catalogue_pack}
            ${klem_tools_dir}/catalogue-pack.cpp ${klem_tools_dir}/CataloguePack.cpp -lz
    DEPENDS ${klem_tools_dir}/catalogue-pack.cpp ${klem_tools_dir}/CataloguePack.cpp
            ${klem_tools_dir}/CataloguePack.h
    COMMENT "Building catalogue-pack for the build machine"
    VERBATIM)
else()
  add_executable(klem_catalogue_pack ${klem_tools_dir}/catalogue-pack.cpp)
  target_link_libraries(klem_catalogue_pack PRIVATE klem_catalogue_packing)
  set(klem_catalogue_pack $<TARGET_FILE:klem_catalogue_pack>)
endif()

set(klem_catalogue_dir ${CMAKE_CURRENT_BINARY_DIR}/catalogues)
file(MAKE_DIRECTORY ${klem_catalogue_dir})

# Compiles po into <name>.mo; the variable mo names it.
function(klem_compile_catalogue name po check)
  set(file ${klem_catalogue_dir}/${name}.mo)
  add_custom_command(OUTPUT ${file}
    COMMAND ${KLEM_MSGFMT} ${check} -o ${file} ${po}
    DEPENDS ${po}
    COMMENT "Compiling ${po}"
    VERBATIM)
  set(mo ${file} PARENT_SCOPE)
endfunction()

file(GLOB klem_po_files CONFIGURE_DEPENDS ${KLEM_PO_DIR}/*.po)
list(SORT klem_po_files)
set(KLEM_LANGUAGES)
set(klem_program_catalogues)       # LANGUAGE=file.mo
set(klem_program_mo)
set(klem_toolkit_catalogues)
set(klem_toolkit_mo)
set(klem_program_symbols)
set(klem_toolkit_symbols)
foreach(po ${klem_po_files})
  get_filename_component(language ${po} NAME_WE)
  list(APPEND KLEM_LANGUAGES ${language})
  # --check: formats, header and the other checks msgfmt -c makes.
  klem_compile_catalogue(${KLEM_TEXT_DOMAIN}_${language} ${po} --check)
  list(APPEND klem_program_catalogues ${language}=${mo})
  list(APPEND klem_program_mo ${mo})
  string(MAKE_C_IDENTIFIER "Catalogue_${KLEM_TEXT_DOMAIN}_${language}" symbol)
  list(APPEND klem_program_symbols ${symbol})

  # The toolkit's catalogue of the same language: <language>.po, or one for
  # the language's main region (wxWidgets has ko_KR.po, not ko.po).
  if(KLEM_WXSTD_PO_DIR)
    file(GLOB wxstd_po ${KLEM_WXSTD_PO_DIR}/${language}.po)
    if(NOT wxstd_po)
      file(GLOB wxstd_po ${KLEM_WXSTD_PO_DIR}/${language}_*.po)
    endif()
    if(wxstd_po)
      list(GET wxstd_po 0 wxstd_po)
      # The toolkit's files as they come: msgfmt leaves out their fuzzy entries.
      klem_compile_catalogue(wxstd_${language} ${wxstd_po} "")
      list(APPEND klem_toolkit_catalogues ${language}=${mo})
      list(APPEND klem_toolkit_mo ${mo})
      string(MAKE_C_IDENTIFIER "Catalogue_wxstd_${language}" symbol)
      list(APPEND klem_toolkit_symbols ${symbol})
    else()
      message(WARNING "No toolkit translation for ${language} in ${KLEM_WXSTD_PO_DIR}")
    endif()
  endif()
endforeach()
set(KLEM_LANGUAGES ${KLEM_LANGUAGES} CACHE INTERNAL "Languages of the program's catalogues")

set(klem_program_source ${klem_catalogue_dir}/Catalogues_${KLEM_TEXT_DOMAIN}.cpp)
add_custom_command(OUTPUT ${klem_program_source}
  COMMAND ${klem_catalogue_pack} ${KLEM_TEXT_DOMAIN} ${klem_program_source} ${klem_program_catalogues}
  DEPENDS ${klem_program_mo} ${klem_catalogue_pack}
  COMMENT "Packing the program's catalogues"
  VERBATIM)
# The toolkit's strings are in the program where it is linked statically (the
# Windows build); a shared toolkit (Linux) holds them itself, and its
# catalogues are built in whole.
set(klem_toolkit_source)
set(klem_probe_catalogues OFF)
if(klem_toolkit_catalogues)
  set(klem_toolkit_source ${klem_catalogue_dir}/Catalogues_wxstd.cpp)
  if(WIN32)
    set(klem_probe_catalogues ON)
    add_custom_command(OUTPUT ${klem_toolkit_source}
      COMMAND ${klem_catalogue_pack} --used-by $<TARGET_FILE:klem_catalogue_probe>
              wxstd ${klem_toolkit_source} ${klem_toolkit_catalogues}
      DEPENDS ${klem_toolkit_mo} ${klem_catalogue_pack} klem_catalogue_probe
      COMMENT "Packing the toolkit's catalogues with the messages the program asks for"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${klem_toolkit_source}
      COMMAND ${klem_catalogue_pack} wxstd ${klem_toolkit_source} ${klem_toolkit_catalogues}
      DEPENDS ${klem_toolkit_mo} ${klem_catalogue_pack}
      COMMENT "Packing the toolkit's catalogues"
      VERBATIM)
  endif()
endif()

# A table of catalogues: <name>.cpp listing the symbols.
function(klem_catalogue_table name)
  set(declarations "")
  set(entries "")
  foreach(symbol ${ARGN})
    string(APPEND declarations "extern const EmbeddedCatalogue ${symbol};\n")
    string(APPEND entries "        &${symbol},\n")
  endforeach()
  # Written through a copy that changes the table only when the list changed.
  file(WRITE ${klem_catalogue_dir}/${name}.cpp.in
"// Generated by cmake/Catalogues.cmake: do not edit.
#include \"EmbeddedCatalogues.h\"

@declarations@
const std::vector<const EmbeddedCatalogue*>& EmbeddedCatalogues()
{
    static const std::vector<const EmbeddedCatalogue*> all{
@entries@    };
    return all;
}
")
  configure_file(${klem_catalogue_dir}/${name}.cpp.in ${klem_catalogue_dir}/${name}.cpp @ONLY)
endfunction()

# What the translation code needs to see of the catalogues.
add_library(klem_catalogue_headers INTERFACE)
target_include_directories(klem_catalogue_headers INTERFACE ${PROJECT_SOURCE_DIR}/app)
target_compile_definitions(klem_catalogue_headers INTERFACE KLEM_TEXT_DOMAIN="${KLEM_TEXT_DOMAIN}")

klem_catalogue_table(CatalogueTable ${klem_program_symbols} ${klem_toolkit_symbols})
add_library(klem_catalogues OBJECT
  ${PROJECT_SOURCE_DIR}/app/EmbeddedCatalogues.cpp
  ${klem_catalogue_dir}/CatalogueTable.cpp
  ${klem_program_source}
  ${klem_toolkit_source})
target_link_libraries(klem_catalogues PUBLIC klem_catalogue_headers ZLIB::ZLIB)

# The program's catalogues alone, for the first link.
if(klem_probe_catalogues)
  klem_catalogue_table(ProgramCatalogueTable ${klem_program_symbols})
  add_library(klem_catalogues_probe OBJECT
    ${PROJECT_SOURCE_DIR}/app/EmbeddedCatalogues.cpp
    ${klem_catalogue_dir}/ProgramCatalogueTable.cpp
    ${klem_program_source})
  target_link_libraries(klem_catalogues_probe PUBLIC klem_catalogue_headers ZLIB::ZLIB)
endif()

# Extracts the template again from the sources: cmake --build <dir> --target klem_update_pot.
find_program(KLEM_XGETTEXT xgettext)
if(KLEM_XGETTEXT)
  add_custom_target(klem_update_pot
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/extract-messages.sh ${KLEM_PO_DIR}/${KLEM_TEXT_DOMAIN}.pot
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Extracting the translatable texts into po/${KLEM_TEXT_DOMAIN}.pot"
    VERBATIM)
endif()
