#pragma once

#include <QSlider>

class ITalInterface;

// Slider that tells its owner the position when the mouse button is released.
class CTalSliderCtrl : public QSlider
{
    Q_OBJECT

public:
    explicit CTalSliderCtrl(QWidget *parent = nullptr);
    void SetNotify(int id, ITalInterface *owner);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ITalInterface *m_owner = nullptr;
    int m_id = 0;
};
