# etiqueta_versao_executavel(<target> [COMPANY_NAME ..] [FILE_DESCRIPTION ..] [FILE_VERSION ..] [INTERNAL_NAME ..]
#   [LEGAL_COPYRIGHT ..] [LEGAL_TRADEMARKS ..] [ORIGINAL_FILENAME ..] [PRODUCT_NAME ..] [PRODUCT_VERSION ..]
#   [COMMENTS ..])
#
# Gives an executable its version block: an ELF section ".versao_info" holding "Key=Value" lines with the keys
# of a Windows version resource, written by the build into a generated source file of the target. The update
# code reads it from any executable of the program's folder (ArquivosInfo.h). FILE_VERSION and PRODUCT_VERSION
# default to the project version with four parts; ORIGINAL_FILENAME to the target's output name.
function(etiqueta_versao_executavel target)
  set(chaves COMPANY_NAME FILE_DESCRIPTION FILE_VERSION INTERNAL_NAME LEGAL_COPYRIGHT LEGAL_TRADEMARKS
             ORIGINAL_FILENAME PRODUCT_NAME PRODUCT_VERSION COMMENTS)
  cmake_parse_arguments(ARG "" "${chaves}" "" ${ARGN})
  set(versao "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  if(NOT ARG_FILE_VERSION)
    set(ARG_FILE_VERSION "${versao}")
  endif()
  if(NOT ARG_PRODUCT_VERSION)
    set(ARG_PRODUCT_VERSION "${ARG_FILE_VERSION}")
  endif()
  if(NOT ARG_ORIGINAL_FILENAME)
    set(ARG_ORIGINAL_FILENAME "${target}")
  endif()
  set(nomes CompanyName FileDescription FileVersion InternalName LegalCopyright LegalTrademarks
            OriginalFilename ProductName ProductVersion Comments)
  set(linhas "")
  foreach(chave nome IN ZIP_LISTS chaves nomes)
    set(valor "${ARG_${chave}}")
    if(valor STREQUAL "")
      continue()
    endif()
    if(valor MATCHES "[\r\n]")
      message(FATAL_ERROR "etiqueta_versao_executavel: ${chave} must be one line")
    endif()
    string(REPLACE "\\" "\\\\" valor "${valor}")
    string(REPLACE "\"" "\\\"" valor "${valor}")
    string(APPEND linhas "    \"${nome}=${valor}\\n\"\n")
  endforeach()
  set(ETIQUETA_VERSAO_LINHAS "${linhas}")
  set(gerado ${CMAKE_CURRENT_BINARY_DIR}/${target}_versao_info.c)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersaoExecutavel.c.in ${gerado} @ONLY)
  target_sources(${target} PRIVATE ${gerado})
  set_source_files_properties(${gerado} PROPERTIES LANGUAGE C SKIP_PRECOMPILE_HEADERS ON)
endfunction()
