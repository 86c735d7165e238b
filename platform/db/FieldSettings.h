// Field settings changed together. Each change of a label, a visibility, a position or a format makes the
// views rebuild their columns; while a FieldSettingsBatch lives, the changes of its dataset reach the views as
// one rebuild when the last batch ends (a list of fifty fields hidden and a few shown again, for example).
// Nothing may read the views in between.
#pragma once

namespace db {

class Query;

class FieldSettingsBatch {
public:
    explicit FieldSettingsBatch(Query* query);
    ~FieldSettingsBatch();
    FieldSettingsBatch(const FieldSettingsBatch&) = delete;
    FieldSettingsBatch& operator=(const FieldSettingsBatch&) = delete;

private:
    Query* m_query;
};

} // namespace db
