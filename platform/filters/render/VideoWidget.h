// The window a video renderer paints its pictures into, placed in the owner's window.
// Paints the background, the newest picture in its place with the colour controls, and
// the alpha bitmap over it; mouse and key input goes on to the message drain when one is
// set. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

class TVideoPresenter;

class TVideoWidget final : public QWidget {
public:
    explicit TVideoWidget(std::shared_ptr<TVideoPresenter> presenter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Passes an input event to the drain; false when there is none.
    bool Forward(QEvent *event);

    std::shared_ptr<TVideoPresenter> FPresenter;
    QImage FAdjusted; // the shown picture with the colour controls applied
    std::uint64_t FAdjustedVersion = 0;
};
