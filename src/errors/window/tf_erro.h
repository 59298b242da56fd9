// The error window: the application-wide handler Translate shows the user the text the server makes of
// an error (keeping the raw one for "Copiar informações técnicas"), and sends errors of the accounting
// integration to the inconsistency list instead. The window has no frame: it is dragged by its body.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <exception>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace est03::errors {

// The text the error carries that marks an error of the accounting integration (compared case-sensitively).
inline constexpr const char* kMarcaContabilizacao = "CTB_ONLINE";

class TF_Erro : public QDialog {
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application-wide error handler. May throw (a failing accounting statement); the error guard
    // catches what leaves it.
    void Translate(const std::exception& error);

    // Ends the modal display ("&OK", "Fechar", Enter).
    void SpeedButton1Click();
    // "Copiar informações técnicas": the shown and the raw message on the clipboard as plain text.
    void copyTechnicalInformation();
    // The clipboard text for the shown and the raw message.
    static QString technicalInformation(const QString& mensagemExibida, const QString& mensagemTecnica);

    const QString& sMensagemTecnica() const { return sMensagemTecnica_; }

    // Where the memo's context menu opens: at the pointer (`inMemo` is where the memo asked for it).
    QPoint menuPosition(const QPoint& inMemo) const;
    QMenu* contextMenu() const { return PopupMenu1; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Dragged by its body (it has no caption bar).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showStandard(const QString& mensagem);
    void accountingPath();
    void retranslateUi();

    QLabel* imgFundo = nullptr;
    QLabel* imgIcone = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QString sMensagemTecnica_;
    std::optional<QPoint> dragFrom_; // where the pointer holds the window, while it is dragged by hand
};

// The library's single error window, while it exists.
extern TF_Erro* F_Erro;

} // namespace est03::errors
