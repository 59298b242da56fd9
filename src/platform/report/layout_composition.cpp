#include "detail/layout_composition.h"

#include "platform/report/layout_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace est03::report {

namespace {

QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

// Fills `${name}` in the strings of a shared part with the values its user passed in `with`.
class Parameters {
public:
    Parameters(QJsonObject values, std::function<void(const QString&)> fail)
        : values_(std::move(values)), fail_(std::move(fail)) {}

    QJsonValue apply(const QJsonValue& v) {
        if (v.isString())
            return applyToString(v.toString());
        if (v.isArray()) {
            QJsonArray out;
            for (const QJsonValue& entry : v.toArray())
                out.append(apply(entry));
            return out;
        }
        if (v.isObject()) {
            QJsonObject out;
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                // A key whose parameter is null is left out, as if the part did not give it.
                const QJsonValue filled = apply(it.value());
                if (!filled.isNull() || it.value().isNull())
                    out.insert(it.key(), filled);
            }
            return out;
        }
        return v;
    }

    // A parameter that nothing uses is most likely misspelt on one side.
    void checkAllUsed() const {
        for (auto it = values_.begin(); it != values_.end(); ++it)
            if (!used_.contains(it.key()))
                fail_(QStringLiteral("parameter '%1' is not used").arg(it.key()));
    }

private:
    QJsonValue value(const QString& name) {
        if (!values_.contains(name))
            fail_(QStringLiteral("no value for parameter '%1' (pass it in 'with')").arg(name));
        used_.insert(name);
        return values_.value(name);
    }

    QJsonValue applyToString(const QString& s) {
        static const QRegularExpression placeholder(QStringLiteral("\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
        // A string that is only the placeholder takes the value with its type: a size stays a number.
        const QRegularExpressionMatch whole = placeholder.match(s);
        if (whole.hasMatch() && whole.capturedStart() == 0 && whole.capturedLength() == s.size())
            return value(whole.captured(1));
        QString out;
        qsizetype from = 0;
        for (auto it = placeholder.globalMatch(s); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QJsonValue v = value(m.captured(1));
            out += s.mid(from, m.capturedStart() - from);
            out += v.isString() ? v.toString() : v.toVariant().toString();
            from = m.capturedEnd();
        }
        if (from == 0)
            return s;
        return out + s.mid(from);
    }

    QJsonObject values_;
    std::function<void(const QString&)> fail_;
    QSet<QString> used_;
};

class Composer {
public:
    explicit Composer(const QString& fileName) { chain_.push_back(fileName); }

    QJsonObject compose(const QJsonObject& root) {
        return resolve(root, folderOf(chain_.front())).toObject();
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        // Innermost part first: "rodape.json (used by linha.json): ...".
        QString where = chain_.back();
        if (chain_.size() > 1) {
            QStringList users(chain_.begin(), chain_.end() - 1);
            std::reverse(users.begin(), users.end());
            where += QStringLiteral(" (used by %1)").arg(users.join(QStringLiteral(", used by ")));
        }
        throw LayoutError((where + QStringLiteral(": ") + what).toStdString());
    }

    // The object of a shared file, its parameters filled and its own parts laid out.
    QJsonObject part(const QString& folder, const QJsonValue& name, const QJsonValue& with, const char* key) {
        if (!name.isString() || name.toString().isEmpty())
            fail(QStringLiteral("'%1' must name a file").arg(QLatin1String(key)));
        if (!with.isUndefined() && !with.isObject())
            fail(QStringLiteral("'with' must be an object"));
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name.toString());
        if (chain_.contains(path))
            fail(QStringLiteral("'%1' uses itself").arg(path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot open '%1': %2").arg(path, file.errorString()));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        chain_.push_back(path);
        if (error.error != QJsonParseError::NoError)
            fail(QStringLiteral("invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
        if (!doc.isObject())
            fail(QStringLiteral("a shared part holds one JSON object"));
        Parameters parameters(with.toObject(), [this](const QString& what) { fail(what); });
        const QJsonValue filled = parameters.apply(doc.object());
        parameters.checkAllUsed();
        const QJsonObject out = resolve(filled, folderOf(path)).toObject();
        chain_.pop_back();
        return out;
    }

    QJsonValue resolve(const QJsonValue& v, const QString& folder) {
        if (v.isArray()) {
            QJsonArray out;
            for (const QJsonValue& entry : v.toArray()) {
                if (entry.isObject() && entry.toObject().contains(QLatin1String("include")))
                    for (const QJsonValue& e : include(entry.toObject(), folder))
                        out.append(e);
                else
                    out.append(resolve(entry, folder));
            }
            return out;
        }
        if (!v.isObject())
            return v;
        const QJsonObject o = v.toObject();
        QJsonObject own;
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != QLatin1String("extends") && it.key() != QLatin1String("with"))
                own.insert(it.key(), resolve(it.value(), folder));
        if (!o.contains(QLatin1String("extends"))) {
            if (o.contains(QLatin1String("with")))
                fail(QStringLiteral("'with' passes values to 'extends' or 'include', and there is neither"));
            return own;
        }
        return merge(
            part(folder, o.value(QLatin1String("extends")), o.value(QLatin1String("with")), "extends"), own);
    }

    // The elements of the named file, moved by dx and dy; any other key of the entry is set on each of
    // them (`"below": "lnCabecalho"` hangs a whole column heading under the rule).
    QJsonArray include(const QJsonObject& entry, const QString& folder) {
        const QJsonValue dx = entry.value(QLatin1String("dx")), dy = entry.value(QLatin1String("dy"));
        if ((!dx.isUndefined() && !dx.isDouble()) || (!dy.isUndefined() && !dy.isDouble()))
            fail(QStringLiteral("'dx' and 'dy' must be numbers"));
        const QJsonObject included = part(folder, entry.value(QLatin1String("include")),
                                          entry.value(QLatin1String("with")), "include");
        if (included.keys() != QStringList{QStringLiteral("elements")} ||
            !included.value(QLatin1String("elements")).isArray())
            fail(QStringLiteral("'%1' is included, so it holds only {\"elements\": [...]}")
                     .arg(entry.value(QLatin1String("include")).toString()));
        QJsonArray out;
        for (const QJsonValue& e : included.value(QLatin1String("elements")).toArray()) {
            if (!e.isObject())
                fail(QStringLiteral("every included element must be an object"));
            QJsonObject moved = e.toObject();
            if (dx.isDouble())
                moved.insert(QLatin1String("left"),
                             moved.value(QLatin1String("left")).toDouble() + dx.toDouble());
            if (dy.isDouble())
                moved.insert(QLatin1String("top"),
                             moved.value(QLatin1String("top")).toDouble() + dy.toDouble());
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (!QStringList{QStringLiteral("include"), QStringLiteral("with"), QStringLiteral("dx"),
                                 QStringLiteral("dy")}
                         .contains(it.key()))
                    moved.insert(it.key(), resolve(it.value(), folder));
            out.append(moved);
        }
        return out;
    }

    // `over` laid on `base`: objects key by key, elements and groups by name, null removes a key.
    QJsonObject merge(QJsonObject base, const QJsonObject& over) const {
        for (auto it = over.begin(); it != over.end(); ++it) {
            const QJsonValue mine = base.value(it.key());
            if (it.value().isNull())
                base.remove(it.key());
            else if (it.value().isObject() && mine.isObject())
                base.insert(it.key(), merge(mine.toObject(), it.value().toObject()));
            else if ((it.key() == QLatin1String("elements") || it.key() == QLatin1String("groups")) &&
                     it.value().isArray() && mine.isArray())
                base.insert(it.key(), mergeByName(mine.toArray(), it.value().toArray()));
            else
                base.insert(it.key(), it.value());
        }
        return base;
    }

    static qsizetype indexOf(const QJsonArray& entries, const QString& name) {
        for (qsizetype i = 0; !name.isEmpty() && i < entries.size(); ++i)
            if (entries.at(i)
                    .toObject()
                    .value(QLatin1String("name"))
                    .toString()
                    .compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // A named entry is laid over the base's entry of that name, in place; `"replaces": "name"` puts the
    // entry in that one's place instead. Other entries keep their place relative to the matched ones
    // around them: after the nearest one above them in `over`, else before the nearest one below, else
    // at the end.
    QJsonArray mergeByName(QJsonArray base, const QJsonArray& over) const {
        QJsonArray pending;      // unmatched entries waiting for a matched one below them
        qsizetype insertAt = -1; // just after the last matched entry
        for (const QJsonValue& entry : over) {
            if (!entry.isObject())
                fail(QStringLiteral("every element and group must be an object"));
            QJsonObject o = entry.toObject();
            const QJsonValue replaces = o.take(QLatin1String("replaces"));
            qsizetype at;
            if (!replaces.isUndefined()) {
                at = indexOf(base, replaces.toString());
                if (at < 0)
                    fail(QStringLiteral("'replaces' names '%1', which the extended part does not have")
                             .arg(replaces.toString()));
                base.replace(at, o);
            } else {
                at = indexOf(base, o.value(QLatin1String("name")).toString());
                if (at < 0) {
                    if (insertAt < 0)
                        pending.append(o);
                    else
                        base.insert(insertAt++, o);
                    continue;
                }
                // The name only finds the entry: the part's spelling stays.
                const QJsonObject mine = base.at(at).toObject();
                QJsonObject merged = merge(mine, o);
                merged.insert(QLatin1String("name"), mine.value(QLatin1String("name")));
                base.replace(at, merged);
            }
            for (const QJsonValue& p : pending)
                base.insert(at++, p);
            pending = QJsonArray();
            insertAt = at + 1;
        }
        for (const QJsonValue& p : pending)
            base.append(p);
        return base;
    }

    QStringList chain_;
};

} // namespace

QJsonObject composeLayout(const QJsonObject& root, const QString& fileName) {
    return Composer(fileName).compose(root);
}

} // namespace est03::report
