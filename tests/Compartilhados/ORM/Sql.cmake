# Tests of the SQL half of the framework: statement texts for both dialects; the same statements on the real
# servers; the query pool under threads; copying; the .xlsx reader.
etiqueta_test(orm_sql_textos_test LABEL unit
  SOURCES EntidadesDeTeste.h EntidadesDeTeste.cpp EntidadesSql.h EntidadesSql.cpp SqlTextosTest.cpp
  LIBS etiqueta_orm_sql)

etiqueta_test(orm_sql_servidores_test LABEL db
  SOURCES EntidadesDeTeste.h EntidadesDeTeste.cpp EntidadesSql.h EntidadesSql.cpp SqlServidoresTest.cpp
          PoolQueryTest.cpp
  LIBS etiqueta_orm_sql)

pkg_check_modules(ORM_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(ORM_QUAZIP_TESTES REQUIRED IMPORTED_TARGET quazip1-qt6)
# The workbooks are written by a program of its own: libxlsxwriter's bundled minizip clashes with QuaZip's.
add_executable(orm_gera_planilha GeraPlanilha.cpp)
target_link_libraries(orm_gera_planilha PRIVATE PkgConfig::ORM_XLSXWRITER)
etiqueta_test(orm_sql_excel_test LABEL unit
  SOURCES EntidadesSql.h EntidadesSql.cpp ExcelReaderTest.cpp
  LIBS etiqueta_orm_sql PkgConfig::ORM_QUAZIP_TESTES)
add_dependencies(orm_sql_excel_test orm_gera_planilha)
