# The generic DAO on both servers (reads, filters, pages, writes, the change feed), and the application's
# controllers end to end on PostgreSQL with their alerts.
# The bulk inserts take some 20 s per server: it starts first.
etiqueta_test(orm_dao_test LABEL db COST 60
  SOURCES DaoBanco.h DaoBanco.cpp DaoLeituraTest.cpp DaoEscritaTest.cpp DaoControllerTest.cpp
  LIBS etiqueta_orm_dao)

# The framework over a server that goes away and comes back.
etiqueta_test(orm_conexao_perdida_test LABEL db
  SOURCES DaoBanco.h DaoBanco.cpp ConexaoPerdidaTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/db/ServerOutage.h ${CMAKE_SOURCE_DIR}/tests/platform/db/ServerOutage.cpp
  LIBS etiqueta_orm_dao)
