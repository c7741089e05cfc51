#pragma once
// The graph window: the series of the graph data model drawn on a time axis,
// a scroll bar over the time axis, the time and value readouts under the
// pointer, the zoom rectangle, and the range dialog. One window at a time, a
// non-modal child of the main window; rows the bench window writes while it
// is open appear at once.
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace graph {

class Frmgraph;

// Picture1: the graph's persistent image, shown as it stands; the mouse
// events go to the window's handlers.
class GraphPicture : public QWidget {
public:
    explicit GraphPicture(Frmgraph* owner);
    QImage& image() { return m_image; }
    // ScaleWidth and ScaleHeight, in pixels.
    int scaleWidth() const { return width(); }
    int scaleHeight() const { return height(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Frmgraph* m_owner;
    QImage m_image;
};

class Frmgraph : public QWidget {
public:
    explicit Frmgraph(QWidget* parent = nullptr);
    ~Frmgraph() override;

    // The window's public members.
    void GestioneScrollBar();
    double GetSampleValue(double t, int16_t series) const;
    void SetZoomLimits();
    static double DblRound(double value);
    void InitTextColor();
    void SetResolutionIndex(int16_t index) { m_resolutionIndex = index; }
    int16_t ResolutionIndex() const { return m_resolutionIndex; }
    void ResetLastRect();

    // Load, resize and placement (the window's own events and the Plot).
    void Form_Load();
    void Form_Resize();
    void placeWindow();
    // The window's frame: its MDI sub-window, or itself.
    QWidget* frameWindow();

    // A lot window's Plot: loads the lot window's sheet (the whole sheet for
    // one selected cell, else the selected block) and shows the graph window.
    static void PlotLotWindow(QWidget* lotWindow);

    // Runs the paint at once: the graph drawn anew into the picture.
    void Form_Paint();
    bool loaded() const { return m_loaded; }

    // Event handlers.
    void Command1_Click(); // RANGE
    void Command2_Click(); // CHIUDI
    void Command5_Click(); // ZOOM
    void Command3_Click(); // STAMPA: the print sheet and its preview
    void Command4_Click(); // SALVA: the graph as a bitmap or a placeable metafile
    void HScroll1_Change();
    void Picture1_MouseMove(Qt::MouseButtons buttons, int x, int y);
    void Picture1_MouseDown(Qt::MouseButton button, int x, int y);
    void Picture1_MouseUp(Qt::MouseButton button, int x, int y);
    void Frame2_MouseDown();
    void Frame2_MouseMove();

    // The zoom rectangle as a drag leaves it (anchor and release corner).
    void SetZoomRectangle(int anchorX, int anchorY, int cornerX, int cornerY);

    // The readout and zoom state, for tests.
    bool readoutShown() const { return m_readoutShown; }
    bool zoomRectShown() const { return m_zoomRectShown; }
    int cursorX() const { return m_cursorX; }

    // Twips of the window's width in the normal state and its fixed height.
    int16_t MinWidth = 0;
    int16_t FixedHeight = 0;

    // Controls.
    GraphPicture* Picture1 = nullptr;
    QFrame* SSPanel1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QLabel*, 4> Label2{};
    std::array<QLineEdit*, 4> Text2{};
    QPushButton* Command1 = nullptr; // RANGE
    QPushButton* Command5 = nullptr; // ZOOM, the default button
    QPushButton* Command3 = nullptr; // STAMPA
    QPushButton* Command4 = nullptr; // SALVA
    QPushButton* Command2 = nullptr; // CHIUDI

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    bool insidePlot(int x, int y) const;
    void fillReadout();
    void emptyReadouts();
    void hideCursor();
    // The XOR figures: drawing one again at the same place erases it.
    void xorCursorLine(int x);
    void xorRectangle(int cx, int cy);
    void xorLine(int x0, int y0, int x1, int y1);

    int16_t m_resolutionIndex = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    bool m_readoutShown = false;
    int m_cursorX = -1;
    bool m_zoomRectShown = false;
    bool m_zoomDragging = false;
    bool m_readoutEnabled = true;
    int m_anchorX = -1, m_anchorY = -1;
    int m_dragX = -1, m_dragY = -1;
    int m_cornerX = -1, m_cornerY = -1;
    bool m_loaded = false;
    bool m_inResize = false;
};

// The graph window on show, or nullptr.
Frmgraph* GraphWindow();
// Shows the graph window for a Plot of the window `reference` (the bench
// window, or a lot window in Portable operation): a new window is created
// and loaded, one already open comes to the front and shows the new data.
Frmgraph* ShowGraphWindow(QWidget* reference);
// Repaints the graph window when it is open (after a row was added).
void RepaintGraphWindow();

} // namespace graph
