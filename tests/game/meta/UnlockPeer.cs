// The unlock records as the game's .NET build declares them, for checking our
// files against the runtime's BinaryFormatter. Built as Assembly-CSharp.exe so
// the assembly name is the game's.
//   write <Skin|Brick|Color> <file> <100 comma-separated states>
//   read <file>   prints the record's class name and its states
using System;
using System.IO;
using System.Linq;
using System.Runtime.Serialization.Formatters.Binary;

public enum UnlockableState { Default = 0, Used = 1, Unlocked = 2, Locked = 3 }

[Serializable] public class SkinUnlockData { public UnlockableState[] state = new UnlockableState[100]; }
[Serializable] public class BrickUnlockData { public UnlockableState[] state = new UnlockableState[100]; }
[Serializable] public class ColorUnlockData { public UnlockableState[] state = new UnlockableState[100]; }

public static class UnlockPeer {
  public static int Main(string[] args) {
    var formatter = new BinaryFormatter();
    if (args[0] == "write") {
      var states = args[3].Split(',').Select(s => (UnlockableState)int.Parse(s)).ToArray();
      object record;
      switch (args[1]) {
        case "Skin": record = new SkinUnlockData { state = states }; break;
        case "Brick": record = new BrickUnlockData { state = states }; break;
        default: record = new ColorUnlockData { state = states }; break;
      }
      using (var file = File.Create(args[2])) formatter.Serialize(file, record);
      return 0;
    }
    using (var file = File.OpenRead(args[1])) {
      object record = formatter.Deserialize(file);
      UnlockableState[] states =
          record is SkinUnlockData ? ((SkinUnlockData)record).state :
          record is BrickUnlockData ? ((BrickUnlockData)record).state :
          ((ColorUnlockData)record).state;
      Console.WriteLine(record.GetType().Name);
      Console.WriteLine(string.Join(",", states.Select(s => ((int)s).ToString())));
    }
    return 0;
  }
}
