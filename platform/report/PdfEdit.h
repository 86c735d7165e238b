// Edits of the PDF a label job sends, made through qpdf on the document's objects: the pages' boxes and the
// copies as pages. Whatever layout of bytes Qt's PDF writer chooses, any well-formed PDF is read the same way.
//
// Boxes are PDF rectangles in points, in the page's user space: x and y are the lower-left corner and y grows
// upwards. Qt draws each page from its top-left corner down (its content maps Qt's y = 0 to the top of the
// MediaBox it wrote, whose size pageBoxes gives), so in Qt's terms, for a page Qt made W x H points:
//   - the page as it was, in other whole sizes w x h (the print server's points):  QRectF(0, 0, w, h);
//     this is what the former regular-expression editor did to each page, origin kept.
//   - a drawing of Qt's size centred on a page of w x h:  QRectF((W - w) / 2, (H - h) / 2, w, h).
//   - only the drawing's first `drawnW` points across (the blank beyond it not sent):  QRectF(0, 0, drawnW, H).
//   - the drawing moved `dx` points right and `dy` points down on its page (clear of a driver's margin):
//     QRectF(-dx, dy, W, H).
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <deque>
#include <vector>

namespace report::pdf {

// The document with each page's MediaBox, and its CropBox where it has one, set to boxesPt[i]; the content is
// untouched. One rectangle per page; an empty list leaves every page as it is. Throws report::Error for a PDF
// it cannot read, a count of rectangles other than the pages', or an empty or non-finite rectangle.
QByteArray withPageBoxes(const QByteArray& pdf, const std::vector<QRectF>& boxesPt);
// Both edits (withPageBoxes, then withCopies) of the document in `in`, a file read as it is needed, written to
// `out` as they are made. qpdf keeps every object it reads until the end (about 1.4 KB a label of a batch): a
// document of thousands of pages takes memory with its pages here. Throws report::Error as those do, and for a
// read of `in` or a write to `out` that fails.
void writeEdited(QIODevice& in, QIODevice& out, const std::vector<QRectF>& boxesPt, int copies);
// Whether a reader finds the document in `in` whole, where qpdf would have to repair it to read it (which the
// edits refuse): it begins as a PDF and ends in "startxref" and "%%EOF", the cross-reference table that points at
// lists every object where the object begins ("12 0 obj"), and the trailer's root leads to a page tree of one
// page or more. Read a window at a time, never whole, keeping nothing of each object: a batch of thousands of
// labels takes no more memory than one. Throws report::Error ("Não foi possível ler o PDF das etiquetas (…).", or
// that it has no pages).
void checkWhole(QIODevice& in);

// The document's pages `copies` times over, collated (1..n, 1..n, ...): every copy a page object of its own
// that shares the first one's content streams and resources, so thousands of copies add a small dictionary each
// (links stay on the first copy: an annotation belongs to one page). One copy or fewer: the document as it is,
// read through all the same. Throws report::Error for a PDF it cannot read or one without pages.
QByteArray withCopies(const QByteArray& pdf, int copies);

// Each page's MediaBox (inherited ones included), as withPageBoxes takes them. Throws report::Error as above.
std::vector<QRectF> pageBoxes(const QByteArray& pdf);

// What Qt's PDF writer writes, passed on to `out` with each page's MediaBox set to its exact size as it goes by.
// Qt writes a page's box in whole points, six decimals each ("/MediaBox [0 0 283.000000 82.000000]"); the exact
// numbers (as withPageBoxes writes them, origin kept) take their place in as many bytes, padded with blanks, so
// the offsets Qt counts for its cross-reference table stay true and the file needs no second pass. A box worded
// otherwise, or far from the size given for its page, is passed on untouched and the count of pages set stops
// there: allSet() false leaves the caller to set the boxes by withPageBoxes. The sizes may be given all at once
// or each as its page is drawn (expectPage), so a batch's sizes are never held together.
class ExactPageSizes : public QIODevice {
public:
    explicit ExactPageSizes(QIODevice& out, std::vector<QSizeF> pagesPt = {});
    // The size of the next page Qt will write, after those given before it.
    void expectPage(const QSizeF& pt);
    // Every page given was set, in order, and every write reached `out`.
    bool allSet() const { return !m_failed && m_set == m_given; }
    bool failed() const { return m_failed; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    QIODevice& m_out;
    std::deque<QSizeF> m_pending; // given, not yet written
    size_t m_given = 0;
    size_t m_set = 0;
    bool m_stopped = false;
    bool m_failed = false;
    QByteArray m_edited;
};

} // namespace report::pdf
