// TStatusBar: a strip along the bottom of a form showing either one simple text or a row
// of panels. Each panel is as wide as its Width, the last one reaches the right edge.
#pragma once

#include "CustomControl.h"

#include <memory>
#include <vector>

namespace vcl {

class TStatusBar;

class TStatusPanel {
public:
    explicit TStatusPanel(TStatusBar *bar) : FBar(bar) {}
    const QString &Text() const { return FText; }
    void SetText(const QString &value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

private:
    TStatusBar *FBar;
    QString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TStatusPanels {
public:
    explicit TStatusPanels(TStatusBar *bar) : FBar(bar) {}
    int Count() const { return static_cast<int>(FItems.size()); }
    TStatusPanel *Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    TStatusPanel *Add();
    void Delete(int index);
    void Clear();

private:
    TStatusBar *FBar;
    std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

class TStatusBar : public TCustomControl {
public:
    explicit TStatusBar(TComponent *AOwner);
    ~TStatusBar() override;

    TStatusPanels *Panels() const { return FPanels.get(); }
    // Shows SimpleText across the whole bar instead of the panels.
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool value);
    const QString &SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString &value);
    // Where the panel is drawn, in the bar's coordinates (empty when it is not shown).
    TRect PanelRect(int index) const;

protected:
    void Paint() override;

private:
    friend class TStatusPanel;
    friend class TStatusPanels;
    void DrawSection(const TRect &r, const QString &text, TAlignment alignment);
    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    QString FSimpleText;
};

} // namespace vcl
