// A class with the member kinds BinaryFormatter lays out differently: a primitive,
// a string met twice, a struct, an object array with null runs, a boxed value and
// a cycle, and a primitive array; and a List<T> of a user class, which the runtime
// writes as a system class around an array of references. Built as
// Assembly-CSharp.exe; writes the graph ("profile" or "list") to the named file.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable] public struct Vec2 { public float x; public char c; }

[Serializable] public class Profile {
  public int level = 7;
  public string name = "Zoë";
  public string alias;
  public Vec2 pos;
  public object[] items = new object[310];
  public double[] scores = { 1.0, 0.0, -2.0 };
}

[Serializable] public class Tag { public int n; }

[Serializable] public class Holder {
  public List<Tag> tags = new List<Tag>();
  public int after = 5;
}

public static class GraphPeer {
  public static void Main(string[] args) {
    if (args[0] == "list") {
      var h = new Holder();
      h.tags.Add(new Tag { n = 1 });
      h.tags.Add(new Tag { n = 2 });
      using (var file = File.Create(args[1])) new BinaryFormatter().Serialize(file, h);
      return;
    }
    var p = new Profile();
    p.alias = p.name;
    p.pos.x = 1.5f;
    p.pos.c = '\u4e2d';
    p.items[1] = p;
    p.items[5] = -9;
    p.items[7] = p.name;
    using (var file = File.Create(args[1])) new BinaryFormatter().Serialize(file, p);
  }
}
