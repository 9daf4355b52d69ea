// A StatusNotifierWatcher for tests, as the panels of KDE and of GNOME with
// AppIndicator support run one: it owns org.kde.StatusNotifierWatcher on the
// session bus, says that a host shows the items, and prints the bus name and
// object path of every item that registers, one line each, on standard
// output. Ending it takes the tray away.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

constexpr auto kService = "org.kde.StatusNotifierWatcher";
constexpr auto kPath = "/StatusNotifierWatcher";
constexpr auto kItemPath = "/StatusNotifierItem";

class Watcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return items_; }

public Q_SLOTS:
    // An item names its bus name, or its object path on the caller's
    // connection.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        const bool isPath = service.startsWith(QLatin1Char('/'));
        const QString item = (isPath ? message.service() : service) + QLatin1Char(' ') +
                             (isPath ? service : QString::fromLatin1(kItemPath));
        items_.append(item);
        std::printf("%s\n", qPrintable(item));
        std::fflush(stdout);
        Q_EMIT StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    if (!bus.registerObject(QString::fromLatin1(kPath), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QString::fromLatin1(kService))) {
        std::fprintf(stderr, "cannot own %s on the session bus: %s\n", kService, qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("watching\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "StatusNotifierWatcher.moc"
