#pragma once

#include "models/cloud/processor_node.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QHBoxLayout;
class QLabel;

namespace kivo {

class ArrowKeyGroup;

class CustomTooltip;
class LoadStateView;

// The row of processor-node chips. The caller holds the chosen id and hands it in; a tap is reported. The
// disabled form shows the same chips, ignores taps and explains why in a tooltip over the row.
class ProcessorNodeSelector : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const cloud::ProcessorNode &)> onNodeSelected;
        bool isDisabled = false;
        std::optional<QString> disabledMessage;
        // What "重试" of a failed load runs.
        std::function<void()> onRetry;
    };

    explicit ProcessorNodeSelector(Options options, QWidget *parent = nullptr);

    // The nodes, whether they load, and the chosen node's id in decimal (empty: none).
    void setState(const QList<cloud::ProcessorNode> &nodes, bool isLoading, const QString &selectedNodeId);
    // The nodes did not load: the failure's text with "重试" in place of the chips.
    void showError(const QString &text);

    const QList<cloud::ProcessorNode> &nodes() const { return m_nodes; }
    bool isLoading() const { return m_loading; }
    QList<QWidget *> chips() const { return m_chips; }
    // The chip's node is the chosen one.
    static bool isChipSelected(const QWidget *chip);
    QWidget *placeholder() const;
    QLabel *emptyLabel() const;
    CustomTooltip *tooltip() const { return m_tooltip; }

    static constexpr int kHeight = 65;

private:
    void rebuild();

    Options m_options;
    QList<cloud::ProcessorNode> m_nodes;
    bool m_loading = true;
    QString m_selectedId;
    LoadStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
    ArrowKeyGroup *m_keys = nullptr;
    QHBoxLayout *m_row = nullptr;
    QList<QWidget *> m_chips;
    CustomTooltip *m_tooltip = nullptr;
};

} // namespace kivo
