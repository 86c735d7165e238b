// Base of every entity: the entity writes and reads itself as entity JSON, as gzip text, or as a dated file in
// the program's data folder.
#pragma once

#include "Compartilhados/ORM/vxMeta.h"

#include <QString>

class TvxEntidade : public TvxObjeto {
public:
    // Fills the properties whose keys it recognises; text that is no JSON object or array changes nothing.
    void Parse(const QString& psJSON);
    // The same from gzip text; a text that is not gzip text is parsed as it is.
    void ParseGzip(const QString& vGzip);
    // Reads a JSON file (UTF-8, or as its byte-order mark says). A missing file raises EvxErro.
    void LoadFromFile(const QString& aFileName);
    QString ToJSON() const;
    QString ToGzip() const;
    // Writes ToJSON to Nome + "_dd_mm_yyyy-hh_nn.json" in the data folder and returns that file name.
    QString SaveToFile(const QString& Nome) const;
};

// The user-writable folder where entities write their files (created when missing).
QString PastaDeDadosDasEntidades();
// Writes the JSON text, UTF-8 and ending in CR LF, to Nome + "_" + now as "dd_mm_yyyy-hh_nn" + ".json" in the
// data folder, replacing a file of that name. A Nome holding a path separator or ".." is refused.
QString GravaJsonDatado(const QString& Nome, const QString& json);
