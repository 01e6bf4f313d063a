#include "Memo.h"

#include "Application.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace vcl {

namespace {

// A lone CR is kept in the document as this symbol, which Qt does not treat as a break.
constexpr char16_t kLoneCR = u'\u240D';

QString ToDocument(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                out += u'\n';
                ++i;
            } else {
                out += QChar(kLoneCR);
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString FromDocument(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += QStringLiteral("\r\n");
        else if (c == QChar(kLoneCR))
            out += u'\r';
        else
            out += c;
    }
    return out;
}

} // namespace

TMemo::TMemo(TComponent *AOwner) : TWinControl(AOwner, new QPlainTextEdit), FLines(this)
{
    FConsumeMouse = false;
    WatchWidget(Editor()->viewport());
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 185, 89);
    Editor()->setTabChangesFocus(true);
    ApplyWrapAndBars();
    QObject::connect(Editor(), &QPlainTextEdit::textChanged, Editor(),
                     [this] { CallGuarded(this, [this] { Change(); }); });
}

QPlainTextEdit *TMemo::Editor() const
{
    return static_cast<QPlainTextEdit *>(Handle());
}

QString TMemo::GetText() const
{
    return Handle() ? FromDocument(Editor()->toPlainText()) : FText;
}

void TMemo::StoreText(const QString &value)
{
    FText = value;
    if (Handle())
        Editor()->setPlainText(ToDocument(FMaxLength > 0 ? value.left(FMaxLength) : value));
}

void TMemo::Change()
{
    if (OnChange)
        OnChange(this);
}

void TMemo::ApplyWrapAndBars()
{
    QPlainTextEdit *e = Editor();
    if (!e)
        return;
    const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar turns wrapping off, as in the Windows edit.
    e->setLineWrapMode(FWordWrap && !h ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    if (FScrollBars == value)
        return;
    FScrollBars = value;
    ApplyWrapAndBars();
}

void TMemo::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    ApplyWrapAndBars();
}

void TMemo::SetReadOnly(bool value)
{
    if (FReadOnly == value)
        return;
    FReadOnly = value;
    if (Editor())
        Editor()->setReadOnly(value);
}

void TMemo::SetWantTabs(bool value)
{
    if (FWantTabs == value)
        return;
    FWantTabs = value;
    if (Editor())
        Editor()->setTabChangesFocus(!value);
}

void TMemo::SelectAll()
{
    if (Editor())
        Editor()->selectAll();
}

int TMemo::SelStart() const
{
    if (!Editor())
        return 0;
    // Positions count CR LF as two characters.
    const int pos = Editor()->textCursor().selectionStart();
    return FromDocument(Editor()->toPlainText().left(pos)).size();
}

void TMemo::SetSelStart(int value)
{
    if (!Editor())
        return;
    const int pos = ToDocument(GetText().left(value)).size();
    QTextCursor c = Editor()->textCursor();
    c.setPosition(pos);
    Editor()->setTextCursor(c);
}

QStringList TMemoLines::Get() const
{
    TStringList list;
    list.SetText(FMemo->Text());
    return list.ToQStringList();
}

void TMemoLines::Set(const QStringList &lines)
{
    FMemo->SetText(lines.join(QStringLiteral("\r\n")));
}

int TMemoLines::Count() const
{
    return static_cast<int>(Get().size());
}

QString TMemoLines::Strings(int index) const
{
    return Get().value(index);
}

void TMemoLines::SetStrings(int index, const QString &s)
{
    QStringList lines = Get();
    if (index < 0 || index >= lines.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    lines[index] = s;
    Set(lines);
}

int TMemoLines::Add(const QString &s)
{
    QStringList lines = Get();
    lines << s;
    Set(lines);
    return static_cast<int>(lines.size() - 1);
}

void TMemoLines::Insert(int index, const QString &s)
{
    QStringList lines = Get();
    if (index < 0 || index > lines.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    lines.insert(index, s);
    Set(lines);
}

void TMemoLines::Delete(int index)
{
    QStringList lines = Get();
    if (index < 0 || index >= lines.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    lines.removeAt(index);
    Set(lines);
}

void TMemoLines::Clear()
{
    FMemo->SetText(QString());
}

QString TMemoLines::Text() const
{
    QString out;
    for (const QString &l : Get())
        out += l + QStringLiteral("\r\n");
    return out;
}

void TMemoLines::SetText(const QString &text)
{
    TStringList list;
    list.SetText(text);
    Set(list.ToQStringList());
}

void TMemoLines::Assign(const TStringList &source)
{
    Set(source.ToQStringList());
}

void TMemoLines::AssignTo(TStringList &dest) const
{
    dest.SetText(Text());
}

} // namespace vcl
