// arquivo.ini beside the executable: the connection to the shop's database and this station's switches.
// One reading serves every connection of the program (the main one, the shared data module and the update).
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

// What the program reads from arquivo.ini at start.
struct ConfiguracaoArquivoIni {
    QString host;                // [bd] host, empty when absent
    QString nome;                // [bd] nome (database), empty when absent
    QString porta;               // [dadosbanco] porta, "5432" when absent
    QString login;               // [dadosbanco] login, "postgres" when absent
    QString senha;               // [dadosbanco] senha as written (maybe scrambled); empty: libpq's own sources apply
    QString criptografada;       // [dadosbanco] criptografada: "SIM" (exactly) means senha is scrambled
    QString destino;             // [Etiqueta] destino: this station in the mobile print queue
    bool etiquetaMobile = false; // [Etiqueta] EtiquetaMobile: this station prints the mobile queue

    bool senhaCriptografada() const { return criptografada == QLatin1String("SIM"); }
};

// Folder of the running executable with its trailing separator, followed by "arquivo.ini".
QString CaminhoArquivoIni();
// Reads the file (a missing file, section or key gives the defaults above).
ConfiguracaoArquivoIni LerArquivoIni(const QString& caminho = CaminhoArquivoIni());

// The reversible scrambling of the database password: each 16-bit code unit XOR the key's, the key repeated;
// a character equal to its key character stays as it is. The same call scrambles and unscrambles.
QString DescriptografarSenha(const QString& texto, const QString& chave);

// The scrambling key is a setting, never part of the program: the environment variable
// IMPRIMEETIQUETA_CHAVE_SENHA, else the first line of ~/.config/ImprimeEtiqueta/chave-senha (that file must
// not be readable by other users). Empty when neither gives one; `motivo` then says why.
QString VariavelChaveSenha();
QString CaminhoArquivoChaveSenha();
std::optional<QString> ChaveSenha(QString* motivo = nullptr);

// The connection settings of arquivo.ini. Throws vcl::Exception with a Portuguese message when the port is
// not a number or the password is scrambled and no key is configured (the message never holds the password).
db::ConnectionSettings ConfiguracaoConexao(const ConfiguracaoArquivoIni& ini, const QString& nomeAplicacao = {});
