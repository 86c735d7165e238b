/*
 * Checks the form helpers on a small dialog whose OK button ends it with result 7. showModalForm
 * creates the form into the given pointer variable, lets a callback prepare it, runs it modally
 * and frees it, leaving the variable null even when the callback throws. ensureForm creates the
 * form at most once, and the variable goes back to null when the form is deleted elsewhere. A
 * modal answerer presses OK by its text.
 */
#include "platform/vcl/Forms.h"
#include "tests/support/Modal.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TFValorEtiqueta : public QDialog {
public:
    explicit TFValorEtiqueta(QWidget* parent) : QDialog(parent)
    {
        // The object name is what the modal answerer's expectName matches.
        setObjectName("FValorEtiqueta");
        ++created;
        auto* ok = new QPushButton("OK", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(ok);
        // done(7) makes the modal run return 7, which is neither Accepted nor Rejected, so the
        // check shows the form's own result passed through.
        connect(ok, &QPushButton::clicked, this, [this] { done(7); });
    }
    static inline int created = 0;
    int valor = 0;
};

// Both tests share this variable, so each must leave it null.
TFValorEtiqueta* FValorEtiqueta = nullptr;

TEST(Forms, ShowModalFormCreatesShowsFreesAndEmptiesTheVariable)
{
    TFValorEtiqueta::created = 0;
    QPointer<TFValorEtiqueta> seen;
    testsupport::ModalAnswerer dialogs;
    dialogs.expect().expectName("FValorEtiqueta").clickButton("OK");
    const int result = vcl::showModalForm(FValorEtiqueta, nullptr, [&](TFValorEtiqueta& form) {
        seen = &form;
        form.valor = 5;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(FValorEtiqueta, nullptr);
    // The guarded pointer is null only if the form itself was deleted, not just the variable
    // reset.
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(TFValorEtiqueta::created, 1);

    // A form that already exists is used, then freed all the same.
    vcl::ensureForm(FValorEtiqueta);
    dialogs.expect().clickButton("OK");
    vcl::showModalForm(FValorEtiqueta);
    // The count stays at 2, so the existing form was shown instead of a new one.
    EXPECT_EQ(TFValorEtiqueta::created, 2);
    EXPECT_EQ(FValorEtiqueta, nullptr);

    // Freed also when the preparation throws.
    EXPECT_THROW(vcl::showModalForm(FValorEtiqueta, nullptr, [](TFValorEtiqueta&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(FValorEtiqueta, nullptr);
}

TEST(Forms, EnsureFormCreatesOnceAndTheVariableFollowsTheForm)
{
    TFValorEtiqueta::created = 0;
    QWidget owner;
    TFValorEtiqueta& form = vcl::ensureForm(FValorEtiqueta, &owner);
    EXPECT_EQ(&vcl::ensureForm(FValorEtiqueta, &owner), &form);
    EXPECT_EQ(TFValorEtiqueta::created, 1);
    delete &form; // freed elsewhere: the variable goes back to null
    EXPECT_EQ(FValorEtiqueta, nullptr);
    vcl::ensureForm(FValorEtiqueta, &owner);
    EXPECT_EQ(TFValorEtiqueta::created, 2);
    vcl::freeForm(FValorEtiqueta);
    EXPECT_EQ(FValorEtiqueta, nullptr);
}

} // namespace
