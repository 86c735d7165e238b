// What a print queue can print: its resolution, the widths and lengths of its papers and custom sizes, and the
// border it leaves unprinted, read from what the print server says of the queue (IPP attributes) and from its
// PPD. Decides where a label's drawing goes on the paper, or why it cannot go there.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace report {

// What a printer prints across a page, in page millimetres from its left edge: a head narrower than the page
// (a 4-inch head on a 106 mm roll) and the border the queue leaves. The whole page where nothing is known of the
// printer (a file, a preview): no head cuts it.
struct PrintedSpan {
    double from = 0;
    double to = 1e9;
    bool whole() const { return from <= 0 && to >= 1e9; }
};

// Unprinted border in millimetres.
struct PaperMargins {
    double left = 0, right = 0, top = 0, bottom = 0;
};

// What the print server says of a queue, as it says it (sizes in millimetres).
struct QueueFacts {
    int defaultDpi = 0;            // printer-resolution-default; 0 when not said
    std::vector<int> supportedDpi; // printer-resolution-supported
    std::vector<int> rasterDpi;    // pwg-raster-document-resolution-supported
    struct Paper {
        QSizeF mm;
        PaperMargins margins;
    };
    std::vector<Paper> papers;   // the listed sizes with their margins (media-col-database)
    QSizeF customMaxMm;          // the largest custom size (media-size-supported ranges); empty without one
    PaperMargins customMargins;  // the narrowest margins the queue offers (media-*-margin-supported)
    QByteArray ppd;              // the queue's PPD; empty without one
    // The queue's own settings for its jobs (lpoptions), by their names in lower case: a PPD option they set
    // ("mediatype", "resolution") is what its driver acts on, not the PPD's default.
    QHash<QString, QString> settings;
};

class QueueCapabilities {
public:
    QueueCapabilities() = default;
    explicit QueueCapabilities(const QueueFacts& facts);

    // Dots per inch: the one its PPD's Foomatic driver renders at (Ghostscript's "-r"), else the one of the PPD's
    // its settings choose, else printer-resolution-default, else the PPD's DefaultResolution, else the one
    // resolution the queue supports (for documents or rasters); 0 when none of them says.
    int resolution() const { return m_dpi; }
    // The widest and longest it prints (papers and custom sizes; a paper wider than the custom sizes by its
    // printable width; custom widths far beyond every paper it lists, a tape driver's "any size", not at all),
    // in millimetres; 0 when it lists no size.
    double widestMm() const { return m_widest; }
    // The widest its driver prints across, from the first dot it prints: the narrowest of the custom sizes'
    // limit, the printable width of the widest paper its PPD lists and the raster line its driver sends (a
    // P-touch's 48 bytes at 360 dpi on a 36 mm tape); 0 when nothing says.
    double headMm() const { return m_head; }
    double longestMm() const { return m_longest; }
    // The unprinted border on a paper of this size: the listed paper it is (or the smallest that holds it), else
    // the custom sizes' border (the PPD's hardware margins where it states them); the larger of the server's and
    // the PPD's. On a queue that takes no custom size, a smaller paper lies in the middle of the sheet that holds
    // it, and the sheet's border counts only where it reaches the paper. A page its driver turns onto a listed
    // paper (a 100 x 29 mm label along a 29 mm tape) has that paper's border turned: at the page's ends.
    PaperMargins marginsFor(const QSizeF& paperMm) const;

    // What a page draws, looked at only when the page does not fit as it is (page millimetres).
    struct PageDrawing {
        // Where its ink lies; empty when it draws nothing.
        std::function<QRectF()> ink;
        // Its texts, barcodes and pictures with ink in any of `areas`, as the shop names them ("o texto
        // \"CAFE\"", "o código de barras 7891234567895"); blank and frame lines are not among them.
        std::function<QStringList(const std::vector<QRectF>& areas)> contentIn;
    };

    // What a printer would leave out of a page: how much across and along it, the things whose ink lies there
    // (as PageDrawing::contentIn names them) and why, in the queue's own numbers.
    struct Cut {
        QString page;    // "A etiqueta de 60 x 40 mm"
        QString printer; // the queue's name
        double acrossMm = 0, alongMm = 0;
        QStringList things;
        // Why, where it cuts that way: what it prints across and along ("imprime até 27,09 mm de largura"), and
        // the border it leaves across and along ("1,52 mm à esquerda e 1,52 mm à direita").
        QString acrossRoom, alongRoom, acrossBorder, alongBorder;
    };
    // The words of what the pages of one job would lose: each page size cut alike once, how much the most cut
    // page loses and every thing cut on any of them ("A etiqueta de 36 x 40 mm sairia cortada na impressora
    // \"PT9600\": ficariam de fora 7 mm na largura, onde há ..., porque a impressora imprime até 27,09 mm de
    // largura."); empty when none loses anything.
    static QString cutSaid(const std::vector<Cut>& cuts);
    // `cut` added to `cuts` as cutSaid merges it: a page size cut alike on the same printer is one entry, so a
    // job's cuts are gathered page by page without growing with its pages.
    static void addCut(std::vector<Cut>& cuts, const Cut& cut);

    // Where a page of `pageMm` goes: the paper size sent (the page, less the blank beyond what the queue prints,
    // as a label driver clips it) and how far the drawing moves, by whole dots of `dpi`, to keep clear of the
    // border. A label's drawing moves only within the paper it is printed on; a standard sheet's never (its labels
    // are cut in place). What the border or the queue's width would cut is printed without a word when it is
    // blank or frame lines; when it holds text, bars or a picture, `cut` says what and why, `question` asks (declined:
    // `declined` is the message). `refusal` says why it cannot print at all (a roll wider than the printer takes).
    // A label too wide for a continuous roll's head whose short side fits it is `turned`: drawn a quarter turn
    // clockwise (its left end first out of the printer, its bottom at the paper's left edge) on a paper of its
    // own size along the roll, `paperMm` its size turned; its shift and cut stay in the label's own millimetres.
    struct Placement {
        QSizeF paperMm;
        QPointF shiftMm;
        bool turned = false;
        QString refusal;
        Cut cut; // no things when nothing is lost
        QString question;
        QString declined;
    };
    Placement place(const QSizeF& pageMm, const PageDrawing& drawing, const QString& printerName, int dpi) const;
    // Why a page of `pageMm` cannot print at all on the queue, said before anything is asked about it: a PPD
    // its driver acts on that cannot be trusted (a number outside what the driver takes, a default resolution
    // the file does not list, a file cut short: its line and what to do); a page wider than the widest paper
    // it takes by more than a roll's liner, unless it goes turned along the roll (its driver turns it onto a
    // paper it lists, or the program onto a continuous roll), in the numbers its questions use: what it prints
    // across the paper the page would go on (its head, or that paper less its border) and the widest roll it
    // takes. Empty when it can. A page less wide is its label cut, asked about where its ink is lost.
    QString refusal(const QSizeF& pageMm, const QString& printerName) const;

    // What it prints across a page of `pageMm` drawn where it is: from its border on the left to its width or
    // its border on the right, whichever comes first; the whole page where it prints all of its width.
    PrintedSpan printedAcross(const QSizeF& pageMm) const;

    // How much wider than the widest it prints a printer takes a roll (its liner and guides): 108 mm on a
    // 4-inch head.
    static constexpr double kRollBeyondHeadMm = 6.4;
    // The widest roll (or sheet) it takes: the widest paper it lists where that is wider than its head, else the
    // widest it prints and a roll's liner beside it; 0 when it lists no size.
    double widestRollMm() const;

    // The standard sheet a page of `pageMm` is (A4, A5, A3, Letter, Legal), by its PWG name
    // ("iso_a4_210x297mm"), asked by that name so the print server lays it on the printer's grid; empty for
    // any other size.
    static QByteArray standardSheet(const QSizeF& pageMm);

    // What of a barcode a border or head cuts: its bars (and digits), its bars alone, or its line of digits
    // alone (the bars print whole).
    enum class CodeCut { BarsAndDigits, Bars, Digits };
    // How a question names a page's things: "o código de barras 7891234567895", "as barras do código de barras
    // 7891234567895", "os dígitos do código de barras 7891234567895", "o texto \"CAFE\"", "a imagem logo". A
    // code is told from another of the same digits by where it lies, after its digits ("7891234567895 à
    // direita").
    static QString barcodeNamed(const QString& digits);
    static QString barcodeNamed(const QString& digits, CodeCut cut);
    static QString textNamed(const QString& text);
    static QString pictureNamed(const QString& name);
    // Things so named, as a question lists them: every one, the codes first (their bars, then their digits),
    // several of a kind together by their number ("as barras de 2 códigos de barras (7891234567895 e
    // 7890000000017), o texto \"UN\" e a imagem logo").
    static QString thingsSaid(const QStringList& things);

    // A length as the shop reads it: "101,6 mm", "0,4 mm", "91,44 m".
    static QString length(double mm);

private:
    // The paper a page of `pageMm` is printed on: the page, less what lies beyond the widest and longest the
    // queue prints; a standard sheet as the queue's own driver sizes it.
    QSizeF paperFor(const QSizeF& pageMm) const;

    struct PpdSize {
        QSizeF mm;
        PaperMargins margins;
    };
    // The PPD's paper the driver prints a page of `pageMm` on turned a quarter, the page's length along it (a
    // 100 x 29 mm label on a QL's 29 mm tape); nullptr where it prints the page upright.
    const PpdSize* turnedOnto(const QSizeF& pageMm) const;
    // Whether the program turns a page of `pageMm` along the roll itself: a continuous roll whose driver takes
    // custom sizes, the page wider than the head prints and its height within it, and no listed paper the
    // driver turns it onto.
    bool turnsAlongRoll(const QSizeF& pageMm) const;
    // Where the head stops printing on a paper of `paperMm` with `margins` whose printed part ends at `edge`
    // (paper millimetres): `edge` where the head spans it.
    double headStop(const QSizeF& paperMm, const PaperMargins& margins, double edge) const;
    // What it prints across a paper of `paperMm` (paper millimetres): from its border on the left to its border
    // on the right, as the server sends the paper, or the head's last dot where that comes first (`headCuts`).
    // A border under half a dot of `dpi` is the rounding of a size: `width`, what a person is told it prints
    // across, leaves it out.
    struct Across {
        double left = 0, right = 0;
        bool headCuts = false;
        double width = 0;
    };
    Across across(const QSizeF& paperMm, const PaperMargins& margins, int dpi) const;
    // "imprime até 27,09 mm de largura": what it prints across a page of `pageMm` on a paper of `paperMm`, in the
    // same numbers for a question and a refusal; empty where it prints the page's whole width but for its border.
    static QString acrossSaid(const QSizeF& pageMm, const QSizeF& paperMm, const Across& printed);
    int m_dpi = 0;
    double m_widest = 0, m_longest = 0, m_head = 0;
    std::vector<QueueFacts::Paper> m_papers;
    bool m_custom = false;
    PaperMargins m_customMargins;
    std::vector<PpdSize> m_ppdSizes;
    PaperMargins m_ppdHwMargins;
    bool m_ppdStatesHwMargins = false;
    bool m_ppdCustom = false; // the PPD takes custom sizes
    // The queue's media is a continuous roll (its settings' media type, else its PPD's default, names one), not
    // die-cut labels.
    bool m_continuous = false;
    // What of the PPD cannot be trusted, its line and what to do; empty for a sound file.
    QString m_ppdFault;
};

} // namespace report
