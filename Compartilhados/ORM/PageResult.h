// One page of entities of a paged query, written as {"items":[...],"limit":..,"offset":..,"total_items":..,
// "has_next_page":..}. The page owns its list and the list its entities.
#pragma once

#include "Compartilhados/ORM/vxEntidade.h"

template <class T>
class TPageResult : public TvxEntidade {
public:
    TPageResult() : FItems(std::make_unique<TObjectList<T>>()) {}

    TObjectList<T>* Items() const { return FItems.get(); }
    // Takes the new list and frees the old one with its entities; handing back the list already held changes
    // nothing.
    void SetItems(std::unique_ptr<TObjectList<T>> value)
    {
        if (value.get() == FItems.get()) {
            (void)value.release();
            return;
        }
        FItems = std::move(value);
    }

    qint32 Limit = 0;
    qint32 Offset = 0;
    qint32 TotalItems = 0;
    bool HasNextPage = false;

    static const TvxMetaClasse& Meta()
    {
        static const TvxMetaClasse meta =
            TvxMeta<TPageResult>(QStringLiteral("TPageResult<%1>").arg(T::Meta().NomeQualificado()),
                                 QStringLiteral("DTO.PageResult"))
                .template Prop<&TPageResult::FItems>(QStringLiteral("Items"), Campo(QStringLiteral("items"), QStringLiteral("items")))
                .template Prop<&TPageResult::Limit>(QStringLiteral("Limit"), Campo(QStringLiteral("limit"), QStringLiteral("limit")))
                .template Prop<&TPageResult::Offset>(QStringLiteral("Offset"), Campo(QStringLiteral("offset"), QStringLiteral("offset")))
                .template Prop<&TPageResult::TotalItems>(QStringLiteral("TotalItems"),
                                                         Campo(QStringLiteral("total_items"), QStringLiteral("total_items")))
                .template Prop<&TPageResult::HasNextPage>(QStringLiteral("HasNextPage"),
                                                          Campo(QStringLiteral("has_next_page"), QStringLiteral("has_next_page")));
        return meta;
    }
    const TvxMetaClasse* MetaClasse() const override { return &Meta(); }

private:
    std::unique_ptr<TObjectList<T>> FItems;
};
