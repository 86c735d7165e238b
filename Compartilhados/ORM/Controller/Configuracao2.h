// The general settings the label program reads: only the full-screen alert switch.
#pragma once

#include "Compartilhados/ORM/DTO/Configuracao2.h"
#include "Compartilhados/ORM/vxInterface.h"

// A settings DAO on DM1's connection.
std::shared_ptr<ivxDAO<TConfiguracao2>> CriarDAOConfiguracao2();
// `pdv_alerta_tela_cheia` of the first settings row; false when there is no row or the database cannot be
// read. Never fails.
bool AlertaTelaCheia();
