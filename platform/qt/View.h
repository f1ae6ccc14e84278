// The view of one pane: a widget that knows its document.
#pragma once

#include <QWidget>

namespace ruv::qt {

class Document;

class View : public QWidget {
public:
    explicit View(QWidget* parent = nullptr) : QWidget(parent) {}
    Document* GetDocument() const { return document_; }
    void SetDocument(Document* document) { document_ = document; }

private:
    Document* document_ = nullptr;
};

} // namespace ruv::qt
