// Forms kept in global variables, as the original kept them: a variable is null until its form exists and
// goes back to null when the form is freed, so code that may find it null creates the form again.
#pragma once

#include "platform/vcl/ScreenFit.h"

#include <QDialog>
#include <QObject>
#include <QWidget>
#include <memory>
#include <type_traits>
#include <utility>

namespace vcl {

// Puts a window in the middle of the desktop it is on (the primary one before it has a screen), as the forms
// open centred; a window larger than the desktop keeps its top left corner on it.
inline void centerOnScreen(QWidget& w)
{
    const QRect area = usableArea(w);
    if (area.isEmpty())
        return;
    w.move(w.pos() + (area.center() - w.geometry().center()));
    keepOnScreen(w);
}

// Stores `form` in `global` and sets `global` back to null when the form is destroyed (by its parent,
// by delete, by WA_DeleteOnClose). `global` must outlive the form (a global form variable does).
template <class T>
void bindFormVariable(T*& global, T* form)
{
    global = form;
    QObject::connect(form, &QObject::destroyed, form, [&global, form] {
        if (global == form)
            global = nullptr;
    });
}

// The form in `global`, created with `parent` when the variable is null (forms that live for the whole
// program, or that were freed by another caller).
template <class T>
T& ensureForm(T*& global, QWidget* parent = nullptr)
{
    if (!global)
        bindFormVariable(global, new T(parent));
    return *global;
}

// Frees the form held in `global` (if any) and sets the variable to null.
template <class T>
void freeForm(T*& global)
{
    T* form = std::exchange(global, nullptr);
    delete form;
}

// Shows a form modally, the way one-use forms are shown: created when `global` is null, `init(form)` run
// before it shows, freed afterwards with the variable set back to null, also when `init` or the dialog
// throws. Returns the dialog's result (QDialog::exec, or the modal result it was closed with).
template <class T, class Init>
int showModalForm(T*& global, QWidget* parent, Init&& init)
{
    static_assert(std::is_base_of_v<QDialog, T>, "showModalForm shows QDialog forms");
    T& form = ensureForm(global, parent);
    struct Free {
        T*& global;
        ~Free() { freeForm(global); }
    } free{global};
    init(form);
    return form.exec();
}

template <class T>
int showModalForm(T*& global, QWidget* parent = nullptr)
{
    return showModalForm(global, parent, [](T&) {});
}

} // namespace vcl
