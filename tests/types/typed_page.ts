/// <reference path="../../types/pontis.d.ts" />
// A page written against the declarations: what it does must type-check,
// and each `@ts-expect-error` line must fail, so the declarations are neither
// too loose nor wrong about what the shell accepts.

const width: number = Pontis.idleTime;
const home: string = Pontis.homePath;
Pontis.openURL("https://example.org", true);
Pontis.openURL("https://example.org");
Pontis.notify({ title: "Saved", content: "3 notes", sound: false });
for (const record of Pontis.notifications) {
    const when: Date = record.sentOn;
    Pontis.closeNotification(record.id);
    void when;
}

Pontis.Window.move(100, 50);
Pontis.Window.resize(800, 600, true);
Pontis.Window.open({ url: "public/popup.html", width: 400, height: 300, left: 100, bottom: 200 });
Pontis.Window.showContextMenu([{ title: "Open", id: 7 }, { separator: true }], { left: 10, top: 40 });

const item = Pontis.Menu.addItem({ label: "New note", keys: "cmd+n" }, function () {
    this.setChecked(true);
});
item?.setKey("cmd+shift+n");
const key: string = Pontis.Menu.constructor.getKeyFromString("cmd+s");
const sub = Pontis.Menu.getItem("File")?.submenu;
sub?.addSeparator().addItem({ label: "Quit" });

Pontis.StatusItem.create({ title: "3", onClick: () => Pontis.activate() });
Pontis.StatusItem.menu = Pontis.Menu.create("Status", "statusbar");
Pontis.Dock.addBadge("3");
Pontis.Defaults.set("theme", "dark");
const theme = Pontis.Defaults.get("theme", "string");
Pontis.File.write("/tmp/note.txt", "text", "string", () => Pontis.File.read("/tmp/note.txt", "string"));
Pontis.File.readFileAsyncWithCallback("/tmp/note.txt", (bytes) => bytes?.length);
Pontis.Task.create("/bin/ls", (result) => result.status + 1).launch();
Pontis.Dialog.openDialog({ files: true, multiple: true, callback: (paths) => paths.join(",") });
Pontis.Sound.playSystem("bell", () => undefined);
const families: string[] = Pontis.Fonts.availableFontFamilies();

window.addEventListener("resize", (event) => {
    const w: number = event.data.width;
    const full: boolean = event.data.fullscreen;
    void w, full;
});
document.addEventListener("userDefaultsChanged", (event) => Object.keys(event.data));
document.addEventListener("Pontis.load.complete", () => undefined);
document.addEventListener("statusItemClick", () => undefined);

// @ts-expect-error: move takes two coordinates
Pontis.Window.move(100);
// @ts-expect-error: the badge is read only
Pontis.Dock.badge = "x";
// @ts-expect-error: no such member
Pontis.Window.fly();
// @ts-expect-error: a pop-up needs its url
Pontis.Window.open({ width: 10 });
document.addEventListener("appActivated", (event) => {
    // @ts-expect-error: the payload has no such key
    event.data.name;
});

void width, home, key, theme, families;
