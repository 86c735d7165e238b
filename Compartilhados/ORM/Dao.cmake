# The generic DAO, the application's entities (settings, barcodes), their controllers and the data module
# that hands out the main connection.
etiqueta_library(etiqueta_orm_dao
  SOURCES vxInterface.h vxDAO.h vxDAO.cpp
          DTO/Configuracao2.h DTO/Configuracao2.cpp
          TDM1.h TDM1.cpp
          Controller/Configuracao2.h Controller/Configuracao2.cpp
          Controller/CodigoBarra.h Controller/CodigoBarra.cpp
  LIBS etiqueta_orm_sql etiqueta_controls etiqueta_db Qt6::Widgets)
