# The SQL half of the entity framework: filter and order records, SQL literals and parameters, the mapping's
# fragments and their cache, the statement builder, the query wrapper and pool, copying, and the .xlsx reader.
# QuaZip through pkg-config: its CMake package cannot be found twice in one project (it makes its target
# global), and shell/update finds it too.
pkg_check_modules(ORM_QUAZIP REQUIRED IMPORTED_TARGET quazip1-qt6)

add_library(etiqueta_orm_sql STATIC
  vxValorSQL.h vxValorSQL.cpp
  DTO/CampoValor.h DTO/CampoValor.cpp
  DTO/CampoAgrupado.h DTO/CampoOrder.h
  vxRTTI.h vxRTTI.cpp vxRTTICopia.cpp
  vxSQL.h vxSQL.cpp
  vxPoolQuery.h vxPoolQuery.cpp
  vxQuery.h vxQuery.cpp
  vxExcelReader.h vxExcelReader.cpp)
target_link_libraries(etiqueta_orm_sql PUBLIC etiqueta_orm etiqueta_db Qt6::Sql PRIVATE PkgConfig::ORM_QUAZIP)
